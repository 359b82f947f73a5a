#pragma once
// The clipboard manager's window (TClipManForm): the current clipboard text, the recorded
// history and the text of the focused entry, with the commands to copy, reorder, delete, clear,
// import and export. Made at program start and kept hidden until shown; hiding it does not stop
// the recording. Settings in section "ClipMan".

#include "common/Result.h"

#include <QMainWindow>
#include <QStyle>

#include <functional>

class QAction;
class QLabel;
class QListView;
class QMenu;
class QPlainTextEdit;
class QSplitter;
class QToolBar;

namespace kv::clipman {

class ClipHistory;
class ClipListModel;
class ClipboardRecorder;

// The questions the window asks; the defaults show dialogs, tests script them.
struct ClipManPrompts {
    std::function<bool()> confirmDelete;
    std::function<QString()> chooseExportPath;
    std::function<QString()> chooseImportPath;
    std::function<void(const Error& error)> showError;
};

class ClipManForm : public QMainWindow {
    Q_OBJECT
public:
    ClipManForm(ClipHistory& history, ClipboardRecorder& recorder, QWidget* parent = nullptr);
    ~ClipManForm() override;

    void setPrompts(const ClipManPrompts& prompts);

    // ExportClipHistory / ImportClipHistory with their dialogs; false when cancelled or failed.
    bool ExportClipHistory();
    bool ImportClipHistory();

    QListView* list() const { return m_list; }
    QPlainTextEdit* currentPane() const { return m_current; }
    QPlainTextEdit* entryPane() const { return m_entry; }
    QAction* action(const QString& name) const;
    QList<int> selectedRows() const;
    void selectRows(int first, int count);

    void showAndRaise();

signals:
    void helpRequested();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    QAction* makeAction(const char* name, QStyle::StandardPixmap icon, std::function<void()> run);
    void buildMenus();
    void copyFocused();
    void deleteSelected();
    void moveSelected(bool up);
    void updateActions();
    void showEntry();
    void setPaneText(QPlainTextEdit* pane, const QString& text);
    void applyOnTop(bool on);
    void restoreSettings();
    void storeSettings() const;
    void retranslate();
    void showError(const Error& error);

    ClipHistory& m_history;
    ClipboardRecorder& m_recorder;
    ClipListModel* m_model = nullptr;
    ClipManPrompts m_prompts;
    QToolBar* m_toolBar = nullptr;
    QSplitter* m_splitter = nullptr;
    QWidget* m_currentBox = nullptr;
    QLabel* m_currentLabel = nullptr;
    QLabel* m_listLabel = nullptr;
    QPlainTextEdit* m_current = nullptr;
    QListView* m_list = nullptr;
    QPlainTextEdit* m_entry = nullptr;
    QMenu* m_optionsMenu = nullptr;
    QMenu* m_viewMenu = nullptr;
    QMenu* m_editMenu = nullptr;
    QMenu* m_helpMenu = nullptr;
    QMenu* m_contextMenu = nullptr;
};

}  // namespace kv::clipman
