#pragma once
// The save question before a changed note is left: "Save changes to "name"?" with a
// "Confirm changes" check box and the buttons OK (saves), No and Cancel.

#include <QDialog>

class QCheckBox;

namespace kv::editor {

// TAskSaveForm in the design.
class AskSaveForm : public QDialog {
    Q_OBJECT
public:
    enum class Answer { Save, DontSave, Cancel };

    AskSaveForm(const QString& noteName, QWidget* parent = nullptr);

    Answer answer() const { return m_answer; }
    // The state of "Confirm changes" when the dialog closed, whatever the answer.
    bool confirmChanges() const;

private:
    Answer m_answer = Answer::Cancel;
    QCheckBox* m_confirm;
};

}  // namespace kv::editor
