#pragma once
// The text of a note as search sees it: the plain text of its body, as the hidden rich-text
// document of the scan holds it (paragraphs and table cells on lines of their own, text split
// by formatting joined again). The index keeps exactly this text.

#include <QByteArray>
#include <QString>

namespace kv::search {

// Empty for an empty blob (a note never opened) and for a damaged one.
QString noteSearchText(const QByteArray& blob);

// Lets the store keep the search index of every knowledge base opened from now on; programs
// that write knowledge bases call it once at start.
void installSearchIndexing();

}  // namespace kv::search
