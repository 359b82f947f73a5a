#pragma once
// Asked while the current password does not open a file: the file's path (shortened), a masked
// field, OK (enabled only while the field is not empty), Cancel, and "Open another file" with the
// recent files, newest first. Enter presses OK when it is enabled, else Cancel.

#include <QDialog>
#include <QStringList>

class QDialogButtonBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

namespace kv {

class ElidedPathLabel;

class PasswordPrompt : public QDialog {
    Q_OBJECT
public:
    enum class Outcome {
        Password,        // OK with a typed password
        Cancelled,       // Cancel
        OpenOtherFile,   // an entry of the "Open another file" menu: otherPath()
        ShowStartWindow  // the "Open another file" button itself
    };

    // `recent` oldest first, as the recent list stores it.
    PasswordPrompt(const QString& path, const QStringList& recent, QWidget* parent = nullptr);
    ~PasswordPrompt() override;

    // Says in the prompt that the password typed last did not open the file.
    void setWrongPassword(bool wrong);
    Outcome run();
    QString password() const;
    QString otherPath() const { return m_otherPath; }

    QLineEdit* passwordField() const { return m_password; }
    QPushButton* okButton() const { return m_ok; }
    QToolButton* otherFileButton() const { return m_other; }
    QLabel* wrongPasswordLabel() const { return m_wrong; }

private:
    void finishWith(Outcome outcome);
    void updateState();

    ElidedPathLabel* m_path = nullptr;
    QLineEdit* m_password = nullptr;
    QLabel* m_wrong = nullptr;
    QToolButton* m_other = nullptr;
    QDialogButtonBox* m_buttons = nullptr;
    QPushButton* m_ok = nullptr;
    Outcome m_outcome = Outcome::Cancelled;
    QString m_otherPath;
};

}  // namespace kv
