#pragma once
// The characters last inserted with the Symbol dialog, newest first, with the font they were
// chosen in. Kept in the settings store ("Symbols"/"Recent") as "20AC:Font;00A9:Font;…".

#include <QList>
#include <QString>

namespace kv::editor {

inline constexpr int kMaxRecentSymbols = 16;

struct RecentSymbol {
    char32_t codePoint = 0;
    QString family;  // empty: the text's own font
    bool operator==(const RecentSymbol&) const = default;
};

// Unreadable entries are skipped; at most kMaxRecentSymbols come back.
QList<RecentSymbol> parseRecentSymbols(const QString& stored);
QString recentSymbolsText(const QList<RecentSymbol>& symbols);
// Puts `symbol` first, drops an older copy of it and anything past the limit.
QList<RecentSymbol> withRecentSymbol(QList<RecentSymbol> symbols, const RecentSymbol& symbol);

QList<RecentSymbol> readRecentSymbols();
void rememberRecentSymbol(const RecentSymbol& symbol);

}  // namespace kv::editor
