#pragma once
// Footnotes and endnotes in a rich-text document.
//
// A QTextDocument has no note objects, so a note is carried by links and anchor names only,
// which is all that survives the stored HTML form:
//   - the mark in the text is a superscript number linking to "#kvfn-<n>" and named
//     "kvfnref-<n>" (endnotes: "#kven-<n>", "kvenref-<n>");
//   - the note text is a paragraph in the notes area at the end of the document, starting with
//     the same number named "kvfn-<n>" and linking back to "#kvfnref-<n>", then a blank;
//     further paragraphs up to the next numbered one belong to the same note.
// The notes area is a horizontal line, the footnotes, and (after another line) the endnotes.
// Footnotes count 1, 2, 3 …, endnotes i, ii, iii … in the order of their marks.
//
// Notes are found again by their links, never by position, so any edit is repaired by
// RenumberNotes: it renumbers marks and note paragraphs in document order, drops notes whose
// mark is gone and gives a mark whose note is gone an empty note again. The notes area is only
// looked for after the last mark, so a note paragraph copied into the text stays text; a note
// paragraph copied within the area is kept with the note of the same number.

#include <QString>
#include <QTextCharFormat>
#include <QTextCursor>

class QTextDocument;

namespace kv::editor {

enum class NoteKind { Footnote, Endnote };

// "3" for a footnote, "iii" for an endnote.
QString NoteNumberText(NoteKind kind, int number);

// Inserts a mark after the cursor's position (a selection is kept, the mark goes after it),
// renumbers, and returns a cursor in the new note's text so that the user types the note;
// `cursor` ends right after the mark. Inside the notes area nothing is inserted and a null
// cursor comes back. The caller makes it one undo step with beginEditBlock/endEditBlock.
QTextCursor InsertFootnote(QTextCursor& cursor);
QTextCursor InsertEndnote(QTextCursor& cursor);
QTextCursor InsertNote(QTextCursor& cursor, NoteKind kind);

// True when the character before or after the cursor belongs to a note mark.
bool IsOnNoteMark(const QTextCursor& cursor);
// True when the cursor is in the notes area at the end of the document.
bool IsInNoteText(const QTextCursor& cursor);

// From a mark: a cursor at the start of its note text; null when not on a mark or the note is
// missing (RenumberNotes gives it one again).
QTextCursor EditNote(const QTextCursor& cursor);
// From a note text: a cursor right after its mark; null when not in a note or its mark is gone.
QTextCursor ReturnToNote(const QTextCursor& cursor);

// True for the format of a note mark or of a note's number.
bool IsNoteNumberFormat(const QTextCharFormat& format);
// The format for text typed next to a mark or number: its font without the link and its look,
// so that typing there never lengthens the mark.
QTextCharFormat WithoutNoteNumber(QTextCharFormat format);

// Brings marks and notes into order (see above). Returns false, and leaves the document
// untouched, when everything already was in order.
bool RenumberNotes(QTextDocument& doc);

}  // namespace kv::editor
