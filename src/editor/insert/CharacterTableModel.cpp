/*
 * Lays out the insertable characters of one Unicode block as a read-only grid of kColumns columns,
 * filled row by row. fill rebuilds the list from the current block and optional glyph test;
 * setBlock and setGlyphTest wrap it in a model reset. Cells past the last character report code
 * point 0, which data and flags treat as empty.
 */
#include "editor/insert/CharacterTableModel.h"

#include "editor/insert/UnicodeBlocks.h"

#include <algorithm>

namespace kv::editor {

CharacterTableModel::CharacterTableModel(QObject* parent) : QAbstractTableModel(parent) {
    fill();
}

void CharacterTableModel::setBlock(int block) {
    // An out-of-range or unchanged block is ignored, with no reset.
    if (block < 0 || block >= int(unicodeBlocks().size()) || block == m_block)
        return;
    beginResetModel();
    m_block = block;
    fill();
    endResetModel();
}

void CharacterTableModel::setGlyphTest(GlyphTest test) {
    beginResetModel();
    m_test = std::move(test);
    fill();
    endResetModel();
}

void CharacterTableModel::fill() {
    m_characters.clear();
    const UnicodeBlock& b = unicodeBlocks()[m_block];
    // The loop runs upward, so m_characters stays in ascending order; indexOf relies on this. A
    // character is kept only when it is insertable and passes the glyph test, if one is set.
    for (char32_t c = b.first; c <= b.last; ++c)
        if (isInsertableCharacter(c) && (!m_test || m_test(c)))
            m_characters.append(c);
}

int CharacterTableModel::rowCount(const QModelIndex& parent) const {
    // Rounds up, so a partly filled last row still counts: n characters need ceil(n / kColumns)
    // rows.
    return parent.isValid() ? 0 : int((m_characters.size() + kColumns - 1) / kColumns);
}

int CharacterTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : kColumns;
}

char32_t CharacterTableModel::codePointAt(const QModelIndex& index) const {
    // An invalid index, or one from another model, maps to 0.
    if (!index.isValid() || index.model() != this)
        return 0;
    const qsizetype i = qsizetype(index.row()) * kColumns + index.column();
    // Cells past the end of the last row give 0.
    return i < m_characters.size() ? m_characters[i] : 0;
}

QModelIndex CharacterTableModel::indexOf(char32_t codePoint) const {
    // Binary search over the ascending list; a code point not in the block, or filtered out, gives
    // an invalid index.
    const auto it = std::lower_bound(m_characters.cbegin(), m_characters.cend(), codePoint);
    if (it == m_characters.cend() || *it != codePoint)
        return {};
    const int i = int(it - m_characters.cbegin());
    return index(i / kColumns, i % kColumns);
}

QVariant CharacterTableModel::data(const QModelIndex& index, int role) const {
    const char32_t c = codePointAt(index);
    if (c == 0)
        return {};
    switch (role) {
        case Qt::DisplayRole:
            // fromUcs4 turns code points above U+FFFF into a surrogate pair.
            return QString::fromUcs4(&c, 1);
        case Qt::ToolTipRole:
            return characterCodeText(c);
        case Qt::TextAlignmentRole:
            return int(Qt::AlignCenter);
        case CodePointRole:
            return uint(c);
        default:
            return {};
    }
}

Qt::ItemFlags CharacterTableModel::flags(const QModelIndex& index) const {
    return codePointAt(index) == 0 ? Qt::NoItemFlags : Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}

}  // namespace kv::editor
