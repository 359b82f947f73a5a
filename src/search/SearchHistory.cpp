/*
 * Keeps the search history and the window's options in the settings: the history is stored one
 * text per line, newest first and capped at kHistoryLimit, and the scope is stored twice, as All
 * and as its complement Sel.
 */
#include "search/SearchHistory.h"

#include "common/SettingsStore.h"

namespace kv::search {
namespace {

const QString kForm = QStringLiteral("SearchForm");
const QString kSearch = QStringLiteral("Search");
const QString kHistory = QStringLiteral("History");

}  // namespace

QStringList readSearchHistory() {
    // Empty lines are dropped and a trailing carriage return is removed, so texts written with
    // CRLF line ends read back unchanged.
    QStringList history = settings::ReadString(kSearch, kHistory, {}).split(u'\n', Qt::SkipEmptyParts);
    for (QString& text : history)
        if (text.endsWith(u'\r'))
            text.chop(1);
    return history.mid(0, kHistoryLimit);
}

QStringList historyWith(const QStringList& history, const QString& text, bool* changed) {
    QStringList result = history;
    bool different = false;
    const qsizetype at = result.indexOf(text);
    // An empty text is never added, and a text that is already first changes nothing. With [a, b,
    // c] and c the result is [c, a, b]; a new text on a full list of 30 is prepended and the last
    // entry is dropped.
    if (at < 0 && !text.isEmpty()) {
        result.prepend(text);
        while (result.size() > kHistoryLimit)
            result.removeLast();
        different = true;
    } else if (at > 0) {
        result.move(at, 0);
        different = true;
    }
    if (changed)
        *changed = different;
    return result;
}

QStringList rememberSearchText(const QString& text) {
    bool changed = false;
    const QStringList history = historyWith(readSearchHistory(), text, &changed);
    // The settings are written only when the list changed.
    if (changed)
        settings::WriteString(kSearch, kHistory, history.join(u'\n'));
    return history;
}

SearchOptions readSearchOptions() {
    SearchOptions options;
    options.titles = settings::ReadBool(kForm, QStringLiteral("Title"), true);
    options.texts = settings::ReadBool(kForm, QStringLiteral("Text"), true);
    options.attachments = settings::ReadBool(kForm, QStringLiteral("Attachment"), true);
    // Whole base only when All is set and Sel is not; when both are missing, the selected scope is
    // used.
    options.wholeBase = settings::ReadBool(kForm, QStringLiteral("All"), false) &&
                        !settings::ReadBool(kForm, QStringLiteral("Sel"), false);
    options.match.caseSensitive = settings::ReadBool(kSearch, QStringLiteral("Case"), false);
    options.match.wholeWords = settings::ReadBool(kSearch, QStringLiteral("Word"), false);
    return options;
}

void writeSearchOptions(const SearchOptions& options) {
    settings::WriteBool(kForm, QStringLiteral("Title"), options.titles);
    settings::WriteBool(kForm, QStringLiteral("Text"), options.texts);
    settings::WriteBool(kForm, QStringLiteral("Attachment"), options.attachments);
    settings::WriteBool(kForm, QStringLiteral("All"), options.wholeBase);
    settings::WriteBool(kForm, QStringLiteral("Sel"), !options.wholeBase);
    settings::WriteBool(kSearch, QStringLiteral("Case"), options.match.caseSensitive);
    settings::WriteBool(kSearch, QStringLiteral("Word"), options.match.wholeWords);
}

}  // namespace kv::search
