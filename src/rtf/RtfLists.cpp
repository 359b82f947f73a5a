/*
 * Collects an RTF header's list and override tables, then turns paragraph list references into
 * QTextList objects. The header setters act on the last list and its last level, and the override
 * calls map an \ls number to a list id. In the body, addToList and addToOldList create one
 * QTextList per key and append later blocks to it, so paragraphs with the same list and level
 * share numbering.
 */
#include "rtf/RtfLists.h"

#include "rtf/RtfDocument.h"

#include <QTextCursor>
#include <QTextList>

namespace kv::rtf {
namespace {

constexpr int kMaxLists = 4096;
constexpr int kMaxLevels = 9;

}  // namespace

void RtfLists::beginList() {
    // Lists past 4096 and levels past 9 are dropped, and the setters then edit the last kept
    // entry.
    if (m_lists.size() < kMaxLists)
        m_lists.append(List{});
}

void RtfLists::beginLevel() {
    if (!m_lists.isEmpty() && m_lists.last().levels.size() < kMaxLevels)
        m_lists.last().levels.append(Level{});
}

void RtfLists::setListId(int id) {
    if (!m_lists.isEmpty())
        m_lists.last().id = id;
}

void RtfLists::setLevelNumbering(int nfc) {
    if (!m_lists.isEmpty() && !m_lists.last().levels.isEmpty())
        m_lists.last().levels.last().nfc = nfc;
}

void RtfLists::setLevelStart(int start) {
    if (!m_lists.isEmpty() && !m_lists.last().levels.isEmpty())
        m_lists.last().levels.last().start = start;
}

void RtfLists::addLevelText(const QString& text) {
    // Level text accumulates across calls and stops growing once it holds 64 or more characters.
    if (!m_lists.isEmpty() && !m_lists.last().levels.isEmpty() && m_lists.last().levels.last().text.size() < 64)
        m_lists.last().levels.last().text += text;
}

void RtfLists::beginOverride() {
    m_pendingOverrideId = 0;
}

void RtfLists::setOverrideListId(int id) {
    m_pendingOverrideId = id;
}

void RtfLists::setOverrideNumber(int ls) {
    // A repeated \ls number is replaced by the latest override; an override with no id maps to 0.
    m_overrides.insert(ls, m_pendingOverrideId);
}

QTextListFormat::Style RtfLists::styleOf(int nfc, const QString& levelText) {
    switch (nfc) {
        case 0:
            return QTextListFormat::ListDecimal;
        case 1:
            return QTextListFormat::ListUpperRoman;
        case 2:
            return QTextListFormat::ListLowerRoman;
        case 3:
            return QTextListFormat::ListUpperAlpha;
        case 4:
            return QTextListFormat::ListLowerAlpha;
        default:
            break;
    }
    // Bullets: the level text is a length byte and the bullet character.
    const QString bullet = levelText.size() > 1 ? levelText.mid(1, 1) : levelText;
    if (bullet == QLatin1String("o") || bullet == QString(QChar(0x25E6)) || bullet == QString(QChar(0x25CB)))
        return QTextListFormat::ListCircle;
    if (bullet == QString(QChar(0xF0A7)) || bullet == QString(QChar(0x25AA)) || bullet == QString(QChar(0x25A0)) ||
        bullet == QString(QChar(0xA7)))
        return QTextListFormat::ListSquare;
    return QTextListFormat::ListDisc;
}

int RtfLists::numberingOf(QTextListFormat::Style style) {
    switch (style) {
        case QTextListFormat::ListDecimal:
            return 0;
        case QTextListFormat::ListUpperRoman:
            return 1;
        case QTextListFormat::ListLowerRoman:
            return 2;
        case QTextListFormat::ListUpperAlpha:
            return 3;
        case QTextListFormat::ListLowerAlpha:
            return 4;
        default:
            // Every non-numbered style maps to 23, which styleOf handles through its bullet branch
            // and addToList uses to skip start numbers.
            return 23;
    }
}

void RtfLists::addToList(QTextCursor& cursor, int ls, int level) {
    level = std::clamp(level, 0, kMaxLevels - 1);
    const auto key = std::make_pair(ls, level);
    // Only a non-null cached list is reused; otherwise a new one is made.
    if (auto it = m_made.find(key); it != m_made.end() && it->second) {
        it->second->add(cursor.block());
        return;
    }
    QTextListFormat format;
    format.setStyle(QTextListFormat::ListDisc);
    // An \ls with no override looks for list id 0; if no list matches, the paragraph gets a disc
    // list.
    const int listId = m_overrides.value(ls, 0);
    for (const List& list : m_lists) {
        if (list.id != listId || list.levels.isEmpty())
            continue;
        // A level beyond those defined uses the list's last level.
        const Level& def = list.levels.at(std::min<int>(level, list.levels.size() - 1));
        format.setStyle(styleOf(def.nfc, def.text));
        // The property is set only when the start is not 1 and the level is not a bullet; negative
        // starts become 0.
        if (def.start != 1 && def.nfc != 23)
            format.setProperty(kListStartProperty, std::max(def.start, 0));
        break;
    }
    format.setIndent(level + 1);
    m_made[key] = cursor.createList(format);
}

void RtfLists::addToOldList(QTextCursor& cursor, QTextListFormat::Style style, int level) {
    // Keyed by style and by a level clamped to 1..9, which is used directly as the indent.
    level = std::clamp(level, 1, kMaxLevels);
    const auto key = std::make_pair(int(style), level);
    if (auto it = m_oldLists.find(key); it != m_oldLists.end() && it->second) {
        it->second->add(cursor.block());
        return;
    }
    QTextListFormat format;
    format.setStyle(style);
    format.setIndent(level);
    m_oldLists[key] = cursor.createList(format);
}

void RtfLists::forgetDocumentLists() {
    // Only the caches are cleared, so later paragraphs get new lists while the list and override
    // definitions remain.
    m_made.clear();
    m_oldLists.clear();
}

}  // namespace kv::rtf
