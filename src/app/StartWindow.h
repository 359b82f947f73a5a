#pragma once
// The start window: create, open, examples, a recent file, or close the program. Modal; its
// bounds are kept under StartForm. Unchecking "Show start window" turns the option off and
// closes the window at once; clicking "Automatically load last file" while the list is not
// empty opens the newest entry.

#include <QDialog>

class QCheckBox;
class QListWidget;
class QPushButton;

namespace kv {

class StartWindow : public QDialog {
    Q_OBJECT
public:
    enum class Choice { Nothing, NewFile, OpenFile, OpenPath, Examples, CloseProgram };

    // `recent` oldest first, as stored.
    StartWindow(const QStringList& recent, bool examplesAvailable, QWidget* parent = nullptr);
    ~StartWindow() override;

    Choice run();
    QString chosenPath() const { return m_path; }

    QListWidget* recentList() const { return m_list; }
    QCheckBox* showStartBox() const { return m_showStart; }
    QCheckBox* autoLoadBox() const { return m_autoLoad; }

private:
    void finish(Choice choice);

    QListWidget* m_list = nullptr;
    QCheckBox* m_showStart = nullptr;
    QCheckBox* m_autoLoad = nullptr;
    Choice m_choice = Choice::Nothing;
    QString m_path;
};

}  // namespace kv
