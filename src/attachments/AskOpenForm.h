#pragma once
// The question asked before an attachment is written to disk for opening: "To open this file
// must be stored temporarily on the hard drive...", a check box "Confirm save to disk", Ok and
// Cancel. The check box is written back to the setting AttachForm/ConfirmSaveToDisk whatever
// the answer, so unticking it ends the questions.

#include <QDialog>

class QCheckBox;

namespace kv {

// TAskOpenForm in the design.
class AskOpenForm : public QDialog {
    Q_OBJECT
public:
    explicit AskOpenForm(QWidget* parent = nullptr);
    bool confirmNextTime() const;
    void setConfirmNextTime(bool on);

    // ConfirmSaveToDisk: true to go on. Asks only while the setting is on (default on). When
    // `setting` is given it receives the setting's new state (the panel's checkable command).
    static bool ConfirmSaveToDisk(QWidget* parent, bool* setting = nullptr);

private:
    QCheckBox* m_confirm = nullptr;
};

}  // namespace kv
