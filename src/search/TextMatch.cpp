/*
 * Tests whether a pattern occurs in a text, with optional case sensitivity and optional whole-word
 * boundaries.
 */
#include "search/TextMatch.h"

namespace kv::search {
namespace {

bool isWordCharacter(QStringView text, qsizetype at) {
    const QChar c = text.at(at);
    // Either half of a surrogate pair is judged by the whole code point; the underscore is checked
    // only for single units.
    if (c.isLowSurrogate() && at > 0 && text.at(at - 1).isHighSurrogate())
        return QChar::isLetterOrNumber(QChar::surrogateToUcs4(text.at(at - 1), c));
    if (c.isHighSurrogate() && at + 1 < text.size() && text.at(at + 1).isLowSurrogate())
        return QChar::isLetterOrNumber(QChar::surrogateToUcs4(c, text.at(at + 1)));
    return c.isLetterOrNumber() || c == u'_';
}

}  // namespace

bool textMatches(QStringView text, QStringView pattern, MatchOptions options) {
    if (pattern.isEmpty())
        return false;
    const Qt::CaseSensitivity cs = options.caseSensitive ? Qt::CaseSensitive : Qt::CaseInsensitive;
    for (qsizetype from = 0;;) {
        const qsizetype at = text.indexOf(pattern, from, cs);
        if (at < 0)
            return false;
        if (!options.wholeWords)
            return true;
        const qsizetype end = at + pattern.size();
        if ((at == 0 || !isWordCharacter(text, at - 1)) && (end == text.size() || !isWordCharacter(text, end)))
            return true;
        // Tries the next occurrence one character later, so overlapping ones are also tested: in
        // "concat cat", "cat" at 3 follows an n, and the retry finds it at 7.
        from = at + 1;
    }
}

}  // namespace kv::search
