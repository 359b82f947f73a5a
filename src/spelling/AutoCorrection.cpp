/*
 * Builds a correction table from two files of "typed=replacement" lines and applies it to the word
 * that ends at a text caret. load and setUserEntries both rebuild m_entries the same way: the
 * language list goes in first and the user's entries second, so a user entry replaces a list entry
 * with the same typed word. replacementFor looks a word up as typed, then in small letters with
 * its capitals carried over. autoCorrectBeforeCaret finds the word, asks replacementFor, and skips
 * symbol fonts. setUserEntries relies on load having set both paths, since it rereads m_listPath
 * and writes to m_userPath.
 */
#include "spelling/AutoCorrection.h"

#include "i18n/Translator.h"
#include "spelling/WordFiles.h"
#include "spelling/WordScanner.h"

#include <QDir>
#include <QFile>
#include <QTextBlock>
#include <QTextCursor>

namespace kv::spelling {
namespace {

// Splits each line at its first "=" and trims both sides, so "teh = the" gives ("teh", "the"). It
// skips "#" comment lines, lines with no "=", lines starting with "=" and lines ending at it.
QList<Correction> readList(const QString& path) {
    QList<Correction> out;
    for (const QString& line : readWordLines(path)) {
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (line.startsWith(QLatin1Char('#')) || eq <= 0 || eq + 1 >= line.size())
            continue;
        out.append({line.left(eq).trimmed(), line.mid(eq + 1).trimmed()});
    }
    return out;
}

}  // namespace

void AutoCorrection::load(const QString& listPath, const QString& userPath) {
    m_listPath = listPath;
    m_userPath = userPath;
    m_user = readList(userPath);
    m_entries.clear();
    for (const Correction& entry : readList(listPath))
        m_entries.insert(entry.first, entry.second);
    for (const Correction& entry : m_user)
        m_entries.insert(entry.first, entry.second);
}

// Example "Teh": the exact lookup misses, and "teh" finds "the". "Teh" is not all capitals, but
// its first letter is, so the result is "The". "TEH" gives "THE".
std::optional<QString> AutoCorrection::replacementFor(const QString& word) const {
    if (word.isEmpty())
        return std::nullopt;
    const auto exact = m_entries.constFind(word);
    if (exact != m_entries.cend())
        return *exact;
    // A word already in small letters that missed above misses here too, so only words with a
    // capital get this far.
    const QString lower = word.toLower();
    const auto found = m_entries.constFind(lower);
    if (found == m_entries.cend() || found->isEmpty())
        return std::nullopt;
    // The size check sends a single capital such as "I" to the first-capital branch. A word like
    // "tEH", which starts small, gets no replacement.
    if (word.size() > 1 && word == word.toUpper())
        return found->toUpper();
    if (word[0].isUpper())
        return found->left(1).toUpper() + found->mid(1);
    return std::nullopt;
}

// Drops entries with an empty side, and typed words containing "=", since readList would split
// those at the wrong place. The table is rebuilt from the list file rather than patched, so a
// removed user entry stops shadowing the list. Memory is already changed when the write fails.
bool AutoCorrection::setUserEntries(const QList<Correction>& entries) {
    m_user.clear();
    for (const Correction& entry : entries)
        if (!entry.first.trimmed().isEmpty() && !entry.second.trimmed().isEmpty() &&
            !entry.first.contains(QLatin1Char('=')))
            m_user.append({entry.first.trimmed(), entry.second.trimmed()});
    m_entries.clear();
    for (const Correction& entry : readList(m_listPath))
        m_entries.insert(entry.first, entry.second);
    for (const Correction& entry : m_user)
        m_entries.insert(entry.first, entry.second);
    QStringList lines;
    for (const Correction& entry : m_user)
        lines.append(entry.first + QLatin1Char('=') + entry.second);
    return writeWordLines(m_userPath, lines);
}

QString AutoCorrection::listFolder() {
    // Beside the language tables, wherever those are found.
    QDir data(i18n::Translator::defaultDataDir());
    // The autocorrect folder sits beside the folder defaultDataDir names, not inside it.
    data.cdUp();
    return data.filePath(QStringLiteral("autocorrect"));
}

QString AutoCorrection::listFor(const QString& name) {
    const QDir dir(listFolder());
    // The whole name first ("pt_BR"), then the language ("en" for "en_US"); Norwegian
    // dictionaries are "nb" and "no".
    QString language = name.section(QLatin1Char('_'), 0, 0).section(QLatin1Char('-'), 0, 0);
    if (language == QStringLiteral("no"))
        language = QStringLiteral("nb");
    // The full name is tried before the language, so "pt_BR.txt" wins over "pt.txt". An empty
    // candidate, from a name starting with "_", is skipped.
    for (const QString& candidate : {name, language}) {
        const QString path = dir.filePath(candidate + QStringLiteral(".txt"));
        if (!candidate.isEmpty() && QFile::exists(path))
            return path;
    }
    return {};
}

bool isSymbolFont(const QString& family) {
    static const QStringList symbols = {
        QStringLiteral("Symbol"),      QStringLiteral("Wingdings"),   QStringLiteral("Wingdings 2"),
        QStringLiteral("Wingdings 3"), QStringLiteral("Webdings"),    QStringLiteral("Marlett"),
        QStringLiteral("MT Extra"),    QStringLiteral("OpenSymbol"),  QStringLiteral("Standard Symbols PS"),
        QStringLiteral("Dingbats"),    QStringLiteral("ZapfDingbats")};
    // Trimmed and compared without case, so " wingdings " matches.
    return symbols.contains(family.trimmed(), Qt::CaseInsensitive);
}

bool autoCorrectBeforeCaret(QTextCursor caret, const AutoCorrection& corrections) {
    if (caret.hasSelection() || corrections.isEmpty())
        return false;
    const QTextBlock block = caret.block();
    const QString text = block.text();
    const int end = caret.positionInBlock();
    int start = end;
    // Walks back from the caret within the block and stops after the first delimiter, so only the
    // word directly before the caret is taken.
    while (start > 0 && !isWordDelimiter(text[start - 1]))
        --start;
    // Caret at the block start or right after a delimiter: there is no word.
    if (start == end)
        return false;
    const QString word = text.mid(start, end - start);
    const std::optional<QString> replacement = corrections.replacementFor(word);
    // A replacement equal to the word would be a no-op edit, so false tells the caller nothing
    // changed.
    if (!replacement || *replacement == word)
        return false;
    QTextCursor edit(caret);
    edit.setPosition(block.position() + start);
    edit.setPosition(block.position() + end, QTextCursor::KeepAnchor);
    // The format of the word's first letter (the cursor's own would be that before the word).
    QTextCursor first(block);
    // The char format at a position is that of the character before it, hence start + 1 for the
    // first letter.
    first.setPosition(block.position() + start + 1);
    const QTextCharFormat format = first.charFormat();
    const QStringList families = format.fontFamilies().toStringList();
    // An empty family list falls back to the font's single family.
    if (isSymbolFont(families.isEmpty() ? format.font().family() : families.first()))
        return false;
    // Replaces the start..end selection and gives the whole replacement the first letter's format.
    edit.insertText(*replacement, format);
    return true;
}

}  // namespace kv::spelling
