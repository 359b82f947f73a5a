/*
 * Builds the header/footer dialog around a QTextEdit that is loaded with the chosen part's stored
 * HTML and the note's layout. It keeps the stored form as it was right after loading, so that
 * applyTo() compares the edited text with that snapshot and not with the note's own field.
 */
#include "editor/page/HeaderFooterDialog.h"

#include "editor/note/NoteBody.h"
#include "i18n/DialogButtons.h"
#include "i18n/Translator.h"

#include <QDialogButtonBox>
#include <QPushButton>
#include <QTextEdit>
#include <QVBoxLayout>

namespace kv::editor {

HeaderFooterDialog::HeaderFooterDialog(const NoteDocument& note, Part part, QWidget* parent)
    : QDialog(parent), m_part(part), m_editor(new QTextEdit(this)) {
    setWindowTitle(i18n::text(part == Part::Header ? "pages.header" : "pages.footer"));
    loadHtmlInto(*m_editor->document(), part == Part::Header ? note.headerHtml : note.footerHtml, note.layout);
    // Taken through the same storedHtmlOf() conversion that html() uses, so both sides of the
    // comparison in applyTo() are spelled alike.
    m_loaded = html();
    auto* buttons = i18n::OkCancelButtons(this);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_editor);
    layout->addWidget(buttons);
    resize(560, 220);
}

QString HeaderFooterDialog::html() const {
    return storedHtmlOf(*m_editor->document());
}

bool HeaderFooterDialog::applyTo(NoteDocument& note) const {
    // Compared with the text as loaded: the stored form of an untouched text may be spelled
    // differently from what was stored.
    const QString edited = html();
    if (edited == m_loaded)
        return false;
    (m_part == Part::Header ? note.headerHtml : note.footerHtml) = edited;
    return true;
}

}  // namespace kv::editor
