#pragma once
// The search window (the design's TSearchForm): a tool window owned by the main window, at most
// one, that searches the titles, the note texts and the attachment names of the open knowledge
// base in batches of ten and lists the hits. Clicking a hit goes to the node and hands the
// search text on (hitOpened for the note editor's find bar; the attachment highlighting through
// the host).
//
//   auto* form = new SearchForm(kb, host, mainWindow);   // deletes itself when closed
//   form->show();

#include "search/SearchEngine.h"

#include <QWidget>

#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace kv::search {

// What the window asks of the main window.
struct SearchHost {
    // The selected tree nodes in display order (RootNodeId for the root item).
    std::function<QList<qint64>()> selectedIds;
    // The main window's own controls are disabled while a batch runs.
    std::function<void(bool enabled)> setMainEnabled;
    std::function<void(qint64 id)> goToNode;
    // Marks the attachments whose names contain the text, with the options.
    std::function<void(const QString& text, MatchOptions options)> highlightAttachments;
};

class SearchForm : public QWidget {
    Q_OBJECT
public:
    SearchForm(KnowledgeBase& kb, SearchHost host, QWidget* owner);
    ~SearchForm() override;

    // For tests and the host: the controls by their role.
    QComboBox* searchBox() const { return m_text; }
    QPushButton* startButton() const { return m_start; }
    QPushButton* nextButton() const { return m_next; }
    QPushButton* cancelButton() const { return m_cancel; }
    QPushButton* closeButton() const { return m_close; }
    QTreeWidget* hitList() const { return m_hits; }
    QLabel* statusLine() const { return m_status; }
    QProgressBar* progressBar() const { return m_progress; }
    QCheckBox* titlesBox() const { return m_titles; }
    QCheckBox* textsBox() const { return m_texts; }
    QCheckBox* attachmentsBox() const { return m_attachments; }
    QCheckBox* caseBox() const { return m_case; }
    QCheckBox* wordsBox() const { return m_words; }
    QRadioButton* selectedScope() const { return m_selected; }
    QRadioButton* wholeScope() const { return m_whole; }
    SearchEngine& engine() { return m_engine; }
    bool isSearching() const { return m_running; }

    // The start and next buttons' work.
    void startSearch();
    void nextBatch();

signals:
    // A hit was clicked while note texts are searched: the note editor's find bar searches
    // downward once for the text with the options.
    void hitOpened(qint64 id, const QString& text, kv::search::MatchOptions options);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void createControls();
    void retranslate();
    void restoreSettings();
    void storeSettings();
    SearchOptions currentOptions() const;
    void updateButtons();
    void optionsChanged();
    void runBatch(bool fresh);
    void setSearching(bool searching);
    void openHit(QTreeWidgetItem* item);
    void reloadHistory();

    KnowledgeBase& m_kb;
    SearchHost m_host;
    SearchEngine m_engine;
    bool m_running = false;
    bool m_closeAfterBatch = false;

    QLabel* m_findLabel = nullptr;
    QComboBox* m_text = nullptr;
    QCheckBox* m_titles = nullptr;
    QCheckBox* m_texts = nullptr;
    QCheckBox* m_attachments = nullptr;
    QCheckBox* m_case = nullptr;
    QCheckBox* m_words = nullptr;
    QRadioButton* m_selected = nullptr;
    QRadioButton* m_whole = nullptr;
    QWidget* m_optionGroup = nullptr;
    QPushButton* m_start = nullptr;
    QPushButton* m_next = nullptr;
    QPushButton* m_cancel = nullptr;
    QPushButton* m_close = nullptr;
    QTreeWidget* m_hits = nullptr;
    QLabel* m_status = nullptr;
    QProgressBar* m_progress = nullptr;
};

}  // namespace kv::search
