#pragma once
// The search over the knowledge base in the main window: the Structure menu's command
// (ActionSearchAll) that shows the one search window, and the background build of the search
// index of a file opened without a complete one, with its progress in the status bar.

#include <QObject>
#include <QPointer>

class QAction;
class QLabel;

namespace kv {

class MainWindow;
class TreePanel;
class AttachForm;
namespace search {
class IndexBuildJob;
class SearchForm;
struct MatchOptions;
}  // namespace search

class SearchCommand : public QObject {
    Q_OBJECT
public:
    SearchCommand(MainWindow& window, TreePanel& tree, AttachForm& attachments);

    QAction* action() const { return m_action; }
    search::SearchForm* form() const;
    // Creates the window if needed, shows it and brings it to the front.
    void showSearch();
    // After the file was opened (or reopened by maintenance): the command is enabled and an
    // incomplete index is built in the background.
    void afterOpen();
    // Before the file closes: the build stops and the window closes.
    void beforeClose();

signals:
    // A hit was opened while note texts are searched: for the note editor's find bar.
    void hitOpened(qint64 id, const QString& text, bool caseSensitive, bool wholeWords);

private:
    void retranslate();
    void setMainEnabled(bool enabled);

    MainWindow& m_window;
    TreePanel& m_tree;
    AttachForm& m_attachments;
    QAction* m_action = nullptr;
    QLabel* m_indexing = nullptr;
    search::IndexBuildJob* m_build = nullptr;
    QPointer<search::SearchForm> m_form;
};

}  // namespace kv
