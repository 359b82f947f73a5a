#pragma once
// The earlier search texts, newest first, at most 30, kept in the settings ("Search"/"History",
// one text per line), and the search window's other settings.

#include "search/SearchEngine.h"

#include <QStringList>

namespace kv::search {

inline constexpr int kHistoryLimit = 30;

QStringList readSearchHistory();

// The history after a search for `text` started: a new, non-empty text goes to the top and the
// list is cut to 30; a known text further down moves to the top. `changed` tells whether the
// list is different (and so was stored by rememberSearchText).
QStringList historyWith(const QStringList& history, const QString& text, bool* changed = nullptr);
// historyWith on the stored history, storing the result when it changed.
QStringList rememberSearchText(const QString& text);

// The options as the search window stores them ("SearchForm" and "Search" sections).
SearchOptions readSearchOptions();
void writeSearchOptions(const SearchOptions& options);

}  // namespace kv::search
