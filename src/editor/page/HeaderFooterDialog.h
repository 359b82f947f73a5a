#pragma once
// Edits the header or the footer of a note: a rich-text editor over a copy of the stored
// document, titled "Header" or "Footer". The note keeps its old text until OK.

#include "editor/note/NoteDocument.h"

#include <QDialog>

class QTextEdit;

namespace kv::editor {

class HeaderFooterDialog : public QDialog {
    Q_OBJECT
public:
    enum class Part { Header, Footer };
    HeaderFooterDialog(const NoteDocument& note, Part part, QWidget* parent = nullptr);

    QTextEdit* editor() const { return m_editor; }
    // The stored form of the edited text (empty when the text is empty).
    QString html() const;
    // Writes the edited text into `note`; true when it was changed.
    bool applyTo(NoteDocument& note) const;

private:
    Part m_part;
    QTextEdit* m_editor;
    QString m_loaded;  // the stored form of the text as it was loaded
};

}  // namespace kv::editor
