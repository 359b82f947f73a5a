#pragma once
// Object browsing: three buttons under the editor's vertical scroll bar step to the previous or
// next object of a chosen kind (pages, tables, pictures, headings, links, text, footnotes,
// endnotes); the middle one opens the choice of kinds.

#include "editor/note/ObjectSteps.h"

#include <QObject>

#include <optional>

class QFrame;
class QToolButton;

namespace kv::editor {

class FindBar;
class NoteEditor;

class ObjectBrowser : public QObject {
    Q_OBJECT
public:
    ObjectBrowser(NoteEditor* editor, FindBar* findBar, QObject* parent = nullptr);

    // Remembers `kind` and moves to its next object ("Text" shows the find bar instead).
    void choose(BrowseKind kind);
    // Moves to the previous or next object of the remembered kind (pages until one is chosen);
    // false when there is none that way.
    bool step(bool forward);
    std::optional<BrowseKind> kind() const { return m_kind; }

private:
    bool stepPage(bool forward);
    void showChoices();
    void retranslate();

    NoteEditor* m_editor;
    FindBar* m_findBar;
    QToolButton* m_up;
    QToolButton* m_select;
    QToolButton* m_down;
    QFrame* m_choices = nullptr;
    std::optional<BrowseKind> m_kind;
};

}  // namespace kv::editor
