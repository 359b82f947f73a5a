#pragma once
// Asked before a new knowledge base is created: no password (the default), or a password typed
// twice and one of the eight ciphers. OK is enabled only when "No password" is checked or both
// fields hold the same, non-empty text. Clicking on the disabled password field unchecks
// "No password", which is how most users find the fields.

#include "store/KnowledgeBase.h"

#include <QDialog>

#include <optional>

class QCheckBox;
class QComboBox;
class QDialogButtonBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace kv {

class NewPasswordDialog : public QDialog {
    Q_OBJECT
public:
    explicit NewPasswordDialog(QWidget* parent = nullptr);
    ~NewPasswordDialog() override;

    // Shows the dialog; nullopt when it was cancelled.
    static std::optional<NewPassword> ask(QWidget* parent);
    NewPassword choice() const;

    // For tests: the parts whose rules matter.
    QCheckBox* noPasswordBox() const { return m_noPassword; }
    QLineEdit* passwordField() const { return m_password; }
    QLineEdit* repeatField() const { return m_repeat; }
    QComboBox* cipherList() const { return m_cipher; }
    QLabel* cipherWarning() const { return m_cipherWarning; }
    QPushButton* okButton() const { return m_ok; }

protected:
    void mousePressEvent(QMouseEvent* event) override;

private:
    void updateState();

    QCheckBox* m_noPassword = nullptr;
    QLineEdit* m_password = nullptr;
    QLineEdit* m_repeat = nullptr;
    QComboBox* m_cipher = nullptr;
    QLabel* m_cipherWarning = nullptr;
    QDialogButtonBox* m_buttons = nullptr;
    QPushButton* m_ok = nullptr;
};

}  // namespace kv
