#pragma once
// The find bar under the note editor: searches the loaded note down or up from the caret, keeps
// a history of search texts, and outlines every occurrence of the text in red (marks beside the
// document, never stored). Its state, the direction of the last search, starts over whenever
// the text or an option changes.
//
// Settings, section "Search": "History" (one entry a line, most recent first, at most 30),
// "Case" and "Word".

#include <QTextBlock>
#include <QWidget>

#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
class QTimer;
class QToolButton;

namespace kv::editor {

class NoteEditor;

struct FindOptions {
    bool matchCase = false;
    bool wholeWords = false;
};

class FindBar : public QWidget {
    Q_OBJECT
public:
    enum class Direction { None, Down, Up };
    // Asks whether to go on from the other end; by default a Yes/No box. Tests answer here.
    using WrapQuestion = std::function<bool(const QString& question)>;
    // Tells that nothing was found; by default an information box.
    using Notice = std::function<void(const QString& message)>;

    explicit FindBar(NoteEditor* editor, QWidget* parent = nullptr);

    // The Search command: shows the bar filled with the editor's selection (or the clipboard's
    // first line), or, when it is shown already, selects the search text.
    void activate();
    // Shows the bar; a selection in the editor becomes the search text and is searched down.
    void showWithSelection();
    // Searches from the caret; true when a match was found and selected.
    bool searchDown();
    bool searchUp();
    // For a hit found elsewhere (the search window): shows the bar with `text` and `options` and
    // searches down from the top of the loaded note, outlining every occurrence. The options
    // apply to this search only; the stored ones stay. True when a match was selected.
    bool findDown(const QString& text, FindOptions options);
    // Hides the bar, clears the count and removes every outline.
    void closeBar();

    QString searchText() const;
    void setSearchText(const QString& text);
    FindOptions options() const;
    void setOptions(FindOptions options);
    QStringList history() const;
    // Marks found so far; while marking goes on (a long note) it grows a slice at a time.
    int markCount() const { return m_count; }
    bool isMarking() const;
    // How long one slice of marking may hold the window, in milliseconds; 0 marks one paragraph
    // per turn of the event loop.
    void setMarkSlice(int milliseconds) { m_markSliceMs = milliseconds; }
    QString countText() const;

    void setWrapQuestion(WrapQuestion question) { m_question = std::move(question); }
    void setNotice(Notice notice) { m_notice = std::move(notice); }

    static constexpr int kHistoryLimit = 30;
    static constexpr int kMarkSliceMs = 15;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool search(Direction direction);
    void textChanged();
    void addToHistory(const QString& text);
    void readHistory();
    void markAll(const QString& text);
    void markSlice();
    void stopMarking();
    void clearMarks();
    void retranslate();

    NoteEditor* m_editor;
    QLabel* m_label;
    QComboBox* m_box;
    QToolButton* m_down;
    QToolButton* m_up;
    QCheckBox* m_case;
    QCheckBox* m_word;
    QLabel* m_countLabel;
    QToolButton* m_close;
    Direction m_last = Direction::None;
    int m_count = 0;
    // Marking in progress: what is sought and the paragraph to go on from.
    QTimer* m_marking;
    QTextBlock m_markFrom;
    QString m_markText;
    FindOptions m_markOptions;
    int m_markSliceMs = kMarkSliceMs;
    WrapQuestion m_question;
    Notice m_notice;
};

}  // namespace kv::editor
