#pragma once
// The Symbol dialog: a character map. The user picks a font and a Unicode block, chooses a
// character in the grid (mouse or keys), by its hexadecimal code or from the row of recently
// used characters, and sees it enlarged with its code. Insert (or a double click) accepts,
// Close rejects. The result is a code point and the font family it was chosen in; accepting
// also puts it first in the recent list of the settings store.

#include <QDialog>

class QComboBox;
class QDialogButtonBox;
class QFontComboBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QTableView;

namespace kv::editor {

class CharacterTableModel;

class SymbolDialog : public QDialog {
    Q_OBJECT
public:
    // `textFamily`: the font of the text at the caret, the dialog's first font.
    explicit SymbolDialog(const QString& textFamily, QWidget* parent = nullptr);

    // 0 when nothing is chosen.
    char32_t codePoint() const { return m_current; }
    QString fontFamily() const;

    // The choices the user makes, also for tests.
    void setFontFamily(const QString& family);
    void setBlock(int block);
    // Makes `codePoint` the current character, switching to its block when the current one
    // does not hold it; false for a character that cannot be inserted.
    bool chooseCodePoint(char32_t codePoint);

    void accept() override;

private:
    void retranslate();
    void applyFont();
    void showCurrent();
    void fillRecent();
    void gridChanged();
    void codeEdited(const QString& text);

    CharacterTableModel* m_model;
    QFontComboBox* m_fonts;
    QComboBox* m_blocks;
    QTableView* m_grid;
    QLabel* m_preview;
    QLabel* m_code;
    QLabel* m_fontLabel;
    QLabel* m_blockLabel;
    QLabel* m_codeLabel;
    QLabel* m_recentLabel;
    QLineEdit* m_codeEdit;
    QHBoxLayout* m_recentRow;
    QDialogButtonBox* m_buttons;
    char32_t m_current = 0;
    bool m_syncing = false;
};

}  // namespace kv::editor
