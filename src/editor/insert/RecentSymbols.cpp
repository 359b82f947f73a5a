/*
 * Converts the recent list between its in-memory form and the settings text "HEX[:family];…", and
 * keeps it newest first, free of duplicates and at most kMaxRecentSymbols long.
 * rememberRecentSymbol reads the stored list, puts the symbol first and writes the result back.
 */
#include "editor/insert/RecentSymbols.h"

#include "common/SettingsStore.h"
#include "editor/insert/UnicodeBlocks.h"

namespace kv::editor {

namespace {
const QString kSection = QStringLiteral("Symbols");
const QString kName = QStringLiteral("Recent");
}  // namespace

QList<RecentSymbol> parseRecentSymbols(const QString& stored) {
    QList<RecentSymbol> symbols;
    for (const QString& entry : stored.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const qsizetype colon = entry.indexOf(QLatin1Char(':'));
        // Only the part before the first colon is the code; an entry parseCharacterCode rejects is
        // skipped.
        const std::optional<char32_t> code = parseCharacterCode(colon < 0 ? entry : entry.left(colon));
        if (!code)
            continue;
        // The family is trimmed: "20AC: Arial " gives code 0x20AC in "Arial"; an entry with no
        // colon has an empty family.
        RecentSymbol symbol{*code, colon < 0 ? QString() : entry.mid(colon + 1).trimmed()};
        // Duplicates must match in both code and family, so one character in two fonts is kept
        // twice.
        if (!symbols.contains(symbol))
            symbols.append(symbol);
        if (symbols.size() == kMaxRecentSymbols)
            break;
    }
    return symbols;
}

QString recentSymbolsText(const QList<RecentSymbol>& symbols) {
    QStringList entries;
    for (const RecentSymbol& s : symbols) {
        // Uppercase hex without padding: 0xA9 is written as "A9".
        QString entry = QString::number(uint(s.codePoint), 16).toUpper();
        // A family name with the entry separator in it cannot be kept; the character still is.
        if (!s.family.isEmpty() && !s.family.contains(QLatin1Char(';')))
            entry += QLatin1Char(':') + s.family;
        entries.append(entry);
    }
    return entries.join(QLatin1Char(';'));
}

QList<RecentSymbol> withRecentSymbol(QList<RecentSymbol> symbols, const RecentSymbol& symbol) {
    // removeAll compares code and family, so only the exact same entry moves to the front.
    symbols.removeAll(symbol);
    symbols.prepend(symbol);
    while (symbols.size() > kMaxRecentSymbols)
        symbols.removeLast();
    return symbols;
}

QList<RecentSymbol> readRecentSymbols() {
    return parseRecentSymbols(settings::ReadString(kSection, kName, QString()));
}

void rememberRecentSymbol(const RecentSymbol& symbol) {
    settings::WriteString(kSection, kName, recentSymbolsText(withRecentSymbol(readRecentSymbols(), symbol)));
}

}  // namespace kv::editor
