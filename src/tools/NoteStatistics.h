#pragma once
// Counts of a note's main text for the statistics window: characters, words, display lines and
// paragraphs, table cells included.

#include <QtGlobal>

class QString;
class QTextDocument;

namespace kv {

struct NoteStatistics {
    qint64 characters = 0;
    qint64 words = 0;
    qint64 lines = 0;
    qint64 paragraphs = 0;
};

// Characters: the text without paragraph ends, pictures and breaks (a tab counts one).
// Words: starts of runs of characters other than tab, line feed, carriage return and space,
// counted per run of text. Lines: the laid-out lines of each paragraph (one where the document
// has no layout). Paragraphs: every paragraph, those in table cells too.
NoteStatistics CountStatistics(const QTextDocument& document);

}  // namespace kv
