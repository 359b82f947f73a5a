#pragma once
// The right side of a viewer while a note is shown: the note as a read-only page view with the
// find bar below it. It loads notes by id, follows nothing itself (links go to the window),
// prints and exports the note it shows.

#include "common/Result.h"
#include "editor/note/NoteDocument.h"

#include <QWidget>

namespace kv {
class KnowledgeBase;
}
namespace kv::editor {
class FindBar;
class NoteEditor;
struct FindOptions;
}  // namespace kv::editor

namespace kv::viewerlib {

class ViewerCaptions;

class ViewerNotePanel : public QWidget {
    Q_OBJECT
public:
    explicit ViewerNotePanel(QWidget* parent = nullptr);

    void setKnowledgeBase(KnowledgeBase* kb) { m_kb = kb; }
    // Loads note `id`: NotFound when it has no row, Damaged when its text cannot be read (the
    // view is empty then). An empty text shows an empty page.
    Status showNote(qint64 id);
    void clear();
    qint64 noteId() const { return m_noteId; }

    void setZoom(int percent);
    int zoom() const { return m_zoom; }
    // Scrolls to the anchor of that name; false when the note has none.
    bool goToAnchor(const QString& name);
    // The Search command: opens the find bar, or selects its text when it is open.
    void activateSearch();
    // A hit of the search tab: the find bar with that text, the first match selected.
    void findFirst(const QString& text, bool matchCase, bool wholeWords);
    void retranslate(const ViewerCaptions& captions);

    // Prints through the print dialog; the document is titled `title`.
    void print(const QString& title);
    // Writes the note to `path` as PDF.
    Status exportPdf(const QString& path, const QString& title);

    editor::NoteEditor* editor() const { return m_editor; }
    editor::FindBar* findBar() const { return m_findBar; }

signals:
    void linkClicked(const QString& target);

private:
    void applyView();
    editor::PageLayout readingLayout() const;

    KnowledgeBase* m_kb = nullptr;
    editor::NoteEditor* m_editor;
    editor::FindBar* m_findBar;
    editor::NoteDocument m_note;
    qint64 m_noteId = 0;
    int m_zoom = 100;
};

}  // namespace kv::viewerlib
