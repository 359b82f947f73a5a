#pragma once
// Edits the header or the footer of a note where it stands: a borderless text editor laid over
// the part's band on the caret's page, editing the page view's own document of that part, so
// that every other page shows the new text as it is typed. Escape or close() ends the editing.

#include "editor/view/PageView.h"

#include <QObject>

#include <optional>

class QTextDocument;
class QTextEdit;

namespace kv::editor {

class NoteEditor;

class InPlacePartEditor : public QObject {
    Q_OBJECT
public:
    explicit InPlacePartEditor(NoteEditor* editor);

    std::optional<PagePart> part() const { return m_part; }
    QTextEdit* editor() const { return m_edit; }
    // Starts editing `part` on the caret's page (closing another part first).
    void start(PagePart part);
    // The edited text in its stored form; empty for an empty text.
    QString html() const;
    // Ends the editing; the body editor has the focus again.
    void close();

signals:
    // The text of the part was changed by typing.
    void edited();
    // Editing ended; `html` is the part's stored form.
    void closed(PagePart part, const QString& html);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void place();

    NoteEditor* m_editor;
    QTextEdit* m_edit;
    QTextDocument* m_idle;  // shown while no part is edited
    std::optional<PagePart> m_part;
    int m_page = 0;
};

}  // namespace kv::editor
