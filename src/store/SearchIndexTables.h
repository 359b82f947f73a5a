#pragma once
// The full-text index of the search, kept inside the knowledge base beside its three tables. It
// holds, for every NODE row, the case-folded title, the case-folded plain text of a document and
// the case-folded names of its attachments in an FTS5 table with the trigram tokenizer, and the
// document's plain text as it is, so that a hit can be checked without loading the note.
//
// The index is ours alone: every table whose name starts with "KvSearch" belongs to it, is
// never copied by maintenance and can always be made again from NODE and ATTACH. A writable
// connection notes every row whose title, note text or attachment names change in
// KvSearchPending, through triggers of its own (temporary, never stored in the file) that run
// in the same transaction as the change; those rows are indexed again before the index answers
// (flushPendingRows). The plain text of a note comes from the extractor that the note layer
// installs.

#include "common/Result.h"

#include <QByteArray>
#include <QString>

namespace kv {

class SqliteDatabase;

namespace searchindex {

// Raised whenever the rows of the index change their meaning: older indexes are built again.
inline constexpr int kIndexVersion = 1;

using NoteTextExtractor = QString (*)(const QByteArray& blob);
// The plain text of a stored note, for the whole process; nullptr removes it.
void setNoteTextExtractor(NoteTextExtractor extractor);
NoteTextExtractor noteTextExtractor();

// The text as the index keeps it: case-folded character by character, so that a substring
// of the folded text is exactly a case-insensitive match in the text.
QString foldForIndex(const QString& text);

// Whether `name` is one of the index's tables (its own or those the engine makes for it).
bool isIndexTable(const QString& name);

// Whether this SQLite has FTS5 with the trigram tokenizer (checked once, in memory).
bool trigramAvailable();

struct IndexState {
    bool present = false;    // the tables exist
    bool complete = false;   // every NODE row is indexed, in the current version
    qint64 lastId = 0;       // while building: rows up to this ID are indexed
    qint64 pendingRows = 0;  // rows changed since they were indexed
};
Result<IndexState> readIndexState(SqliteDatabase& db);

// For a writable connection just opened: creates the tables when they are missing (an older
// version's are dropped first), then the triggers that note what changes. Without the trigram
// tokenizer nothing is created.
Status attachIndex(SqliteDatabase& db);

// Starts the index again from nothing (nothing is indexed, nothing complete).
Status resetIndex(SqliteDatabase& db);
// Indexes the next rows after `state.lastId`, up to `maxRows` of them, in one transaction;
// marks the index complete when none are left. Returns the state afterwards.
Result<IndexState> indexNextRows(SqliteDatabase& db, int maxRows);
// Indexes again the rows changed since they were indexed, in one transaction.
Status flushPendingRows(SqliteDatabase& db);

}  // namespace searchindex
}  // namespace kv
