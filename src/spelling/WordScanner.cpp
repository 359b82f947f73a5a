/*
 * Splits a paragraph into word ranges and decides which words are faults under the spelling
 * options. findMisspellings walks the ranges from wordsOf in order. For each word, the first check
 * that applies decides its fate: a skipped address or markup range, a repeat of the word before,
 * digits, all capitals, a double capital, the dictionary callback, and lastly abbreviations.
 * Anything left is reported as Unknown.
 */
#include "spelling/WordScanner.h"

#include <QRegularExpression>

namespace kv::spelling {
namespace {

// The ASCII apostrophe or U+2019, the right single quotation mark.
bool isApostrophe(QChar ch) {
    return ch == QLatin1Char('\'') || ch == QChar(0x2019);
}

bool isWordChar(QChar ch) {
    return ch.isLetterOrNumber() || ch.isMark();
}

bool hasDigit(QStringView word) {
    for (QChar ch : word)
        if (ch.isDigit())
            return true;
    return false;
}

bool allCapitals(QStringView word) {
    // Digits neither count nor disqualify: "MP3" is all capitals, while "A" and "A1" are not,
    // having one letter.
    int letters = 0;
    for (QChar ch : word) {
        if (ch.isLower())
            return false;
        letters += ch.isLetter() ? 1 : 0;
    }
    return letters >= 2;
}

// "THe": two capitals and then only small letters.
bool doubleCapital(QStringView word) {
    // "THe" passes; "THE" fails because its last letter is not small, and "TH" is too short.
    if (word.size() < 3 || !word[0].isUpper() || !word[1].isUpper())
        return false;
    for (qsizetype i = 2; i < word.size(); ++i)
        if (!word[i].isLower())
            return false;
    return true;
}

// The ranges skipped as a whole under the options.
QList<TextRange> skippedRanges(const QString& text, const SpellOptions& options) {
    QList<TextRange> out;
    // Ranges of both patterns are simply appended; they may overlap, which inside() does not mind.
    const auto addMatches = [&](const QRegularExpression& pattern) {
        for (auto it = pattern.globalMatch(text); it.hasNext();) {
            const QRegularExpressionMatch m = it.next();
            out.append({int(m.capturedStart()), int(m.capturedLength())});
        }
    };
    if (options.ignoreInternet) {
        static const QRegularExpression address(
            QStringLiteral("(?:[a-zA-Z][a-zA-Z0-9+.-]*://|www\\.|mailto:|file:)\\S+"  // addresses with a scheme
                           "|[^\\s@<>()\"']+@[^\\s@<>()\"']+\\.[^\\s@<>()\"']+"       // mail addresses
                           "|(?:[A-Za-z]:)?[\\\\/][^\\s]*[\\\\/][^\\s]*"));           // paths
        addMatches(address);
    }
    if (options.ignoreHtml) {
        static const QRegularExpression markup(QStringLiteral("<[^<>]*>|&#?[A-Za-z0-9]+;"));
        addMatches(markup);
    }
    return out;
}

bool inside(const QList<TextRange>& ranges, const TextRange& word) {
    for (const TextRange& r : ranges)
        if (word.start < r.end() && r.start < word.end())
            return true;
    return false;
}

}  // namespace

QList<TextRange> wordsOf(const QString& text) {
    QList<TextRange> out;
    const int n = int(text.size());
    int i = 0;
    while (i < n) {
        if (!isWordChar(text[i])) {
            ++i;
            continue;
        }
        const int start = i;
        while (i < n) {
            if (isWordChar(text[i])) {
                ++i;
            } else if (isApostrophe(text[i]) && i + 1 < n && text[i + 1].isLetter() && i > start) {
                i += 2;
            } else {
                break;
            }
        }
        out.append({start, i - start});
    }
    return out;
}

QList<Misspelling> findMisspellings(const QString& text, const SpellOptions& options,
                                    const std::function<bool(const QString&)>& accepts) {
    QList<Misspelling> out;
    // The whole text is one quoted line when, trimmed, it starts with '>'.
    if (options.ignoreQuoted && text.trimmed().startsWith(QLatin1Char('>')))
        return out;
    const QList<TextRange> skipped = skippedRanges(text, options);
    TextRange previous{-1, 0};
    for (const TextRange& range : wordsOf(text)) {
        const QStringView word = QStringView(text).mid(range.start, range.length);
        const TextRange before = previous;
        // previous moves on before any skip, so the repeat test compares with the word just before
        // in the text, even a skipped one.
        previous = range;
        if (!skipped.isEmpty() && inside(skipped, range))
            continue;
        // In "the The", the second word is reported; "a a" is not (one letter), and "the, the" is
        // not (a comma between).
        if (options.reportRepeated && before.start >= 0 && word.size() > 1 && !hasDigit(word)) {
            const QStringView between = QStringView(text).mid(before.end(), range.start - before.end());
            if (!between.isEmpty() && between.trimmed().isEmpty() &&
                word.compare(QStringView(text).mid(before.start, before.length), Qt::CaseInsensitive) == 0) {
                out.append({range, SpellFault::Repeated});
                continue;
            }
        }
        if (hasDigit(word)) {
            bool letters = false;
            for (QChar ch : word)
                letters = letters || ch.isLetter();
            // All-digit words such as "2024" are never reported. Mixed words such as "B52" are
            // passed over only under ignoreNumbers.
            if (!letters || options.ignoreNumbers)
                continue;
        }
        const bool capitals = allCapitals(word);
        if (capitals && options.ignoreCapitals)
            continue;
        if (options.reportDoubleCapitals && doubleCapital(word)) {
            out.append({range, SpellFault::DoubleCapital});
            continue;
        }
        const QString w = word.toString();
        if (accepts(w))
            continue;
        if (options.ignoreAbbreviations) {
            const bool dotted = range.end() < text.size() && text[range.end()] == QLatin1Char('.');
            // Allows all-capital words of up to five characters ("NATO"), or a word followed by
            // '.' whose dotted form the dictionary knows ("etc" in "etc.").
            if ((capitals && word.size() <= 5) || (dotted && accepts(w + QLatin1Char('.'))))
                continue;
        }
        out.append({range, SpellFault::Unknown});
    }
    return out;
}

TextRange wordAt(const QString& text, int at) {
    // A position equal to a word's end counts, so a cursor just after "word" finds it.
    for (const TextRange& range : wordsOf(text))
        if (at >= range.start && at <= range.end())
            return range;
    return {at, 0};
}

bool isWordDelimiter(QChar ch) {
    return ch.isSpace() || ch.isPunct() || ch.isSymbol();
}

}  // namespace kv::spelling
