#pragma once
// The characters of one Unicode block as a table of fixed width, for the Symbol dialog's grid.
// Which characters a font can show is asked through a predicate that the window supplies
// (font metrics belong to the window side); without one every insertable character is listed.
// Cells past the last character are empty and cannot be chosen.

#include <QAbstractTableModel>
#include <QList>

#include <functional>

namespace kv::editor {

class CharacterTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    static constexpr int kColumns = 16;
    enum Role { CodePointRole = Qt::UserRole + 1 };
    using GlyphTest = std::function<bool(char32_t)>;

    explicit CharacterTableModel(QObject* parent = nullptr);

    // Index into unicodeBlocks(); out of range is ignored.
    void setBlock(int block);
    int block() const { return m_block; }
    void setGlyphTest(GlyphTest test);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    int characterCount() const { return int(m_characters.size()); }
    // 0 for an empty or invalid cell.
    char32_t codePointAt(const QModelIndex& index) const;
    // The cell of a character; invalid when the table does not hold it.
    QModelIndex indexOf(char32_t codePoint) const;

private:
    void fill();

    int m_block = 0;
    GlyphTest m_test;
    QList<char32_t> m_characters;
};

}  // namespace kv::editor
