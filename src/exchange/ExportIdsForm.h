#pragma once
// The help-ID export dialog (TExportIDsForm in the design): the form of the file, a Pascal unit
// (checked at start) or a C header, then a save dialog for it. Cancelling the save dialog comes
// back here.

#include "exchange/HelpIdExport.h"

#include <QDialog>

#include <functional>
#include <optional>

class QRadioButton;
class QPushButton;

namespace kv::exchange {

class ExportIdsForm : public QDialog {
    Q_OBJECT
public:
    // `title`: the command's caption without "&".
    ExportIdsForm(const QString& title, QWidget* parent = nullptr);

    // The title proposed as the file's name.
    void setSuggestedName(const QString& name) { m_suggestedName = name; }
    HelpIdForm form() const;
    QRadioButton* pascalButton() const { return m_pascal; }
    QRadioButton* cButton() const { return m_c; }

    // The save dialog's answer for a form, nullopt when cancelled; the chosen folder is stored
    // as "InitialDir". Tests replace it.
    std::function<std::optional<QString>(HelpIdForm form)> askPath;
    // Whatever the chosen file is then written with; its error is shown here, and the dialog
    // closes once the file is written.
    std::function<Status(HelpIdForm form, const QString& path)> write;

    void accept() override;

private:
    std::optional<QString> askSavePath(HelpIdForm form);

    QRadioButton* m_pascal = nullptr;
    QRadioButton* m_c = nullptr;
    QPushButton* m_ok = nullptr;
    QString m_suggestedName;
};

}  // namespace kv::exchange
