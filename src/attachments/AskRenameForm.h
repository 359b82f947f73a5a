#pragma once
// The rename prompt shown when an attachment or file name is taken: the taken name in the
// message, a proposed free name to edit, Rename and Cancel. The nine characters \/:*?"<>| are
// removed as they are typed; Rename is enabled while the trimmed text is not empty and differs
// from the taken name; Enter presses Rename when it is enabled and Cancel otherwise.

#include "attachments/RenamePrompt.h"

#include <QDialog>

class QLineEdit;
class QPushButton;

namespace kv {

// TAskRenameForm in the design.
class AskRenameForm : public QDialog {
    Q_OBJECT
public:
    AskRenameForm(const QString& taken, const QString& proposal, QWidget* parent = nullptr);

    // Shows the prompt modally: the new name (trimmed), or nullopt when cancelled.
    static std::optional<QString> ask(QWidget* parent, const QString& taken, const QString& proposal);

    QString newName() const;
    bool renameEnabled() const;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void cleanText();
    void updateButtons();

    QString m_taken;
    QLineEdit* m_edit = nullptr;
    QPushButton* m_rename = nullptr;
    QPushButton* m_cancel = nullptr;
};

// The store's rename prompt in the program: asks with AskRenameForm over `parent`.
class AskRenamePrompt : public RenamePrompt {
public:
    explicit AskRenamePrompt(QWidget* parent) : m_parent(parent) {}
    std::optional<QString> askNewName(const QString& taken, const QString& proposal) override {
        return AskRenameForm::ask(m_parent, taken, proposal);
    }

private:
    QWidget* m_parent;
};

}  // namespace kv
