/*
 * Builds the character-map dialog and keeps one current code point, m_current, in step with every
 * control that can choose it. The font box installs a glyph test in the table model, and the block
 * box switches the model's range. Grid clicks, typed codes and recent buttons all end in setBlock,
 * gridChanged or chooseCodePoint, which update m_current; showCurrent then copies it into the
 * preview, the code label, the code field and the Insert button. m_syncing is raised around
 * programmatic font and grid changes, so applyFont and gridChanged ignore the signals those
 * changes send. Accepting records the code point with its font family in the recent list.
 */
#include "editor/insert/SymbolDialog.h"

#include "editor/insert/CharacterTableModel.h"
#include "editor/insert/RecentSymbols.h"
#include "editor/insert/UnicodeBlocks.h"
#include "i18n/Translator.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFontComboBox>
#include <QFontMetrics>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRawFont>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace kv::editor {

namespace {
constexpr int kGridPointSize = 14;
constexpr int kPreviewPointSize = 40;
constexpr int kCellSize = 30;
}  // namespace

// Every widget is parented to the dialog; m_recentRow starts without a parent and is owned by the
// recent layout once it is added to it.
SymbolDialog::SymbolDialog(const QString& textFamily, QWidget* parent)
    : QDialog(parent)
    , m_model(new CharacterTableModel(this))
    , m_fonts(new QFontComboBox(this))
    , m_blocks(new QComboBox(this))
    , m_grid(new QTableView(this))
    , m_preview(new QLabel(this))
    , m_code(new QLabel(this))
    , m_fontLabel(new QLabel(this))
    , m_blockLabel(new QLabel(this))
    , m_codeLabel(new QLabel(this))
    , m_recentLabel(new QLabel(this))
    , m_codeEdit(new QLineEdit(this))
    , m_recentRow(new QHBoxLayout)
    , m_buttons(new QDialogButtonBox(this)) {
    // Fixed object names let each widget be looked up by name with findChild.
    setObjectName(QStringLiteral("SymbolDialog"));
    m_fonts->setObjectName(QStringLiteral("FontBox"));
    m_blocks->setObjectName(QStringLiteral("BlockBox"));
    m_grid->setObjectName(QStringLiteral("CharacterGrid"));
    m_preview->setObjectName(QStringLiteral("Preview"));
    m_code->setObjectName(QStringLiteral("CodeText"));
    m_codeEdit->setObjectName(QStringLiteral("CodeEdit"));

    // Buddies pass focus from a label's mnemonic to the paired control, if the text set in
    // retranslate has a mnemonic.
    m_fontLabel->setBuddy(m_fonts);
    m_blockLabel->setBuddy(m_blocks);
    m_codeLabel->setBuddy(m_codeEdit);
    // Items are added in table order, so a combo index is a block index. This runs before the
    // signals are connected, so filling the box calls nothing.
    for (const UnicodeBlock& b : unicodeBlocks())
        m_blocks->addItem(QString::fromLatin1(b.name));

    m_grid->setModel(m_model);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectItems);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->horizontalHeader()->hide();
    m_grid->verticalHeader()->hide();
    m_grid->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_grid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_grid->horizontalHeader()->setDefaultSectionSize(kCellSize);
    m_grid->verticalHeader()->setDefaultSectionSize(kCellSize);
    // The minimum leaves room for every column at kCellSize plus 24 px, and for at least eight
    // rows (240 px).
    m_grid->setMinimumWidth(kCellSize * CharacterTableModel::kColumns + 24);
    m_grid->setMinimumHeight(kCellSize * 8);

    m_preview->setAlignment(Qt::AlignCenter);
    m_preview->setMinimumSize(96, 96);
    m_preview->setFrameShape(QFrame::StyledPanel);
    m_code->setAlignment(Qt::AlignCenter);
    m_code->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // Eight characters fit "U+" plus the six hexadecimal digits that parseCharacterCode accepts at
    // most.
    m_codeEdit->setMaxLength(8);

    auto* top = new QHBoxLayout;
    top->addWidget(m_fontLabel);
    top->addWidget(m_fonts, 1);
    top->addWidget(m_blockLabel);
    top->addWidget(m_blocks, 1);
    auto* side = new QVBoxLayout;
    side->addWidget(m_preview);
    side->addWidget(m_code);
    side->addWidget(m_codeLabel);
    side->addWidget(m_codeEdit);
    side->addStretch(1);
    auto* middle = new QHBoxLayout;
    middle->addWidget(m_grid, 1);
    middle->addLayout(side);
    auto* recent = new QHBoxLayout;
    recent->addWidget(m_recentLabel);
    recent->addLayout(m_recentRow);
    recent->addStretch(1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(middle, 1);
    layout->addLayout(recent);
    layout->addWidget(m_buttons);

    // The Insert button starts without text; retranslate labels both buttons by their role.
    m_buttons->addButton(QString(), QDialogButtonBox::AcceptRole)->setObjectName(QStringLiteral("InsertButton"));
    m_buttons->addButton(QDialogButtonBox::Close)->setObjectName(QStringLiteral("CloseButton"));
    connect(m_buttons, &QDialogButtonBox::accepted, this, &SymbolDialog::accept);
    connect(m_buttons, &QDialogButtonBox::rejected, this, &SymbolDialog::reject);
    connect(m_fonts, &QFontComboBox::currentFontChanged, this, &SymbolDialog::applyFont);
    connect(m_blocks, &QComboBox::currentIndexChanged, this, &SymbolDialog::setBlock);
    // The selection model is the one setModel created, so this connection has to come after the
    // setModel call above.
    connect(m_grid->selectionModel(), &QItemSelectionModel::currentChanged, this, &SymbolDialog::gridChanged);
    connect(m_grid, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& index) {
        // A double click on an empty cell (code point 0) does not accept.
        if (m_model->codePointAt(index) != 0)
            accept();
    });
    // textEdited is not sent for setText, so showCurrent filling the field does not come back into
    // codeEdited.
    connect(m_codeEdit, &QLineEdit::textEdited, this, &SymbolDialog::codeEdited);
    connect(&i18n::Translator::instance(), &i18n::Translator::languageChanged, this, &SymbolDialog::retranslate);

    const QList<RecentSymbol> recentSymbols = readRecentSymbols();
    // The model gets block 1 before the font is set. With m_syncing raised, the font-change signal
    // does nothing, and the single explicit applyFont below installs the glyph test whether or not
    // the signal fired.
    m_model->setBlock(1);
    m_syncing = true;
    // An empty family falls back to the dialog's own font.
    m_fonts->setCurrentFont(QFont(textFamily.isEmpty() ? font().family() : textFamily));
    m_syncing = false;
    applyFont();
    // After filling, the block box sits at index 0 ("All"). This call moves it to 1, and the index
    // signal brings the call back to select a cell.
    setBlock(1);
    // The most recent symbol is preselected. A code point that cannot be inserted is refused, and
    // the first cell of the block stays current.
    if (!recentSymbols.isEmpty())
        chooseCodePoint(recentSymbols.first().codePoint);
    fillRecent();
    retranslate();
    showCurrent();
    m_grid->setFocus();
}

QString SymbolDialog::fontFamily() const {
    return m_fonts->currentFont().family();
}

void SymbolDialog::retranslate() {
    setWindowTitle(i18n::asTitle(i18n::text("pages.symbol")));
    m_fontLabel->setText(i18n::text("inserts.font"));
    m_blockLabel->setText(i18n::text("inserts.block"));
    m_codeLabel->setText(i18n::text("inserts.characterCode"));
    m_recentLabel->setText(i18n::text("inserts.recent"));
    // Only item 0 is retranslated; the other block names keep their table text.
    m_blocks->setItemText(0, i18n::text("inserts.allCharacters"));
    // Buttons are told apart by role: the accept role gets the Insert text, and every other role
    // gets the Close text.
    for (QAbstractButton* b : m_buttons->buttons())
        b->setText(m_buttons->buttonRole(b) == QDialogButtonBox::AcceptRole ? i18n::text("inserts.insert")
                                                                            : i18n::text("inserts.close"));
}

void SymbolDialog::setFontFamily(const QString& family) {
    // This goes through the font box, whose currentFontChanged signal runs applyFont.
    m_fonts->setCurrentFont(QFont(family));
}

void SymbolDialog::applyFont() {
    // Skipped while m_syncing is raised, as when the constructor sets the first font and then
    // calls applyFont itself.
    if (m_syncing)
        return;
    QFont gridFont = m_fonts->currentFont();
    gridFont.setPointSize(kGridPointSize);
    // Only characters the font has; everything else would show the fallback font's glyphs.
    // The raw font answers without font fallback and fast enough for the "All" table.
    const QRawFont raw = QRawFont::fromFont(gridFont);
    if (raw.isValid()) {
        // The lambda holds its own copy of raw, so the test stays usable after this function
        // returns.
        m_model->setGlyphTest([raw](char32_t c) { return raw.supportsCharacter(uint(c)); });
    } else {
        // Used when no raw font can be made: QFontMetrics answers the same question per UCS-4 code
        // point.
        const QFontMetrics metrics(gridFont);
        m_model->setGlyphTest([metrics](char32_t c) { return metrics.inFontUcs4(uint(c)); });
    }
    m_grid->setFont(gridFont);
    QFont previewFont = m_fonts->currentFont();
    previewFont.setPointSize(kPreviewPointSize);
    m_preview->setFont(previewFont);
    // The current character is chosen again so the grid selection follows it under the new font; 0
    // means there is nothing to keep.
    const char32_t keep = m_current;
    if (keep != 0)
        chooseCodePoint(keep);
}

void SymbolDialog::setBlock(int block) {
    if (block < 0 || block >= int(unicodeBlocks().size()))
        return;
    // When the box shows another block, only the box is moved. Its currentIndexChanged signal
    // calls setBlock again with the same index, which then passes this check, so the model is
    // switched once.
    if (m_blocks->currentIndex() != block) {
        m_blocks->setCurrentIndex(block);  // comes back here through the signal
        return;
    }
    m_model->setBlock(block);
    // The current character is kept when the new block holds it. Otherwise the first cell is
    // selected and, if the block has any characters, becomes current. Example: with U+00E9
    // current, choosing Greek makes Greek's first cell current. An empty block leaves m_current as
    // it was.
    const QModelIndex index = m_model->indexOf(m_current);
    // m_syncing keeps gridChanged from acting on this programmatic selection.
    m_syncing = true;
    m_grid->setCurrentIndex(index.isValid() ? index : m_model->index(0, 0));
    m_syncing = false;
    if (index.isValid())
        m_grid->scrollTo(index);
    else if (m_model->characterCount() > 0)
        m_current = m_model->codePointAt(m_model->index(0, 0));
    showCurrent();
}

bool SymbolDialog::chooseCodePoint(char32_t codePoint) {
    if (!isInsertableCharacter(codePoint))
        return false;
    // This is set before any block switch, because setBlock keeps m_current when the new block
    // holds it; otherwise setBlock would take the block's first cell.
    m_current = codePoint;
    // A character already shown in the current block, "All" included, keeps that block.
    if (!m_model->indexOf(codePoint).isValid()) {
        // unicodeBlockOf gives 0 when no named block holds the code point, so the range test
        // decides between "All" and no switch. Example: U+20AC gives block 8, Currency Symbols.
        // U+4E00 gives 0 and lies in 0x20..0x1FFFF, so the dialog switches to All. U+F0000 lies
        // beyond All, and the block stays.
        const int block = unicodeBlockOf(codePoint);
        if (unicodeBlocks()[block].first <= codePoint && codePoint <= unicodeBlocks()[block].last)
            setBlock(block);
    }
    const QModelIndex index = m_model->indexOf(codePoint);
    m_syncing = true;
    if (index.isValid()) {
        m_grid->setCurrentIndex(index);
        m_grid->scrollTo(index);
    } else {
        m_grid->clearSelection();  // a character the font lacks: typed by its code only
    }
    m_syncing = false;
    // Set again because setBlock may have replaced m_current with the first cell when the font
    // lacks this character.
    m_current = codePoint;
    showCurrent();
    return true;
}

void SymbolDialog::gridChanged() {
    // Ignores selection moves that setBlock and chooseCodePoint make themselves.
    if (m_syncing)
        return;
    const char32_t c = m_model->codePointAt(m_grid->currentIndex());
    // An empty cell leaves the current character unchanged.
    if (c == 0)
        return;
    m_current = c;
    showCurrent();
}

void SymbolDialog::codeEdited(const QString& text) {
    // Each keystroke that forms an insertable code chooses it. Typing 20AC rejects 2, a control
    // character, then chooses U+0020, U+020A and U+20AC in turn. Text that does not parse changes
    // nothing.
    if (const std::optional<char32_t> code = parseCharacterCode(text))
        chooseCodePoint(*code);
}

void SymbolDialog::showCurrent() {
    // Code point 0 means no choice: the preview and code are blanked, and Insert is disabled.
    const bool chosen = m_current != 0;
    m_preview->setText(chosen ? QString::fromUcs4(&m_current, 1) : QString());
    // Qt has no table of character names, so the code is all there is to show.
    m_code->setText(chosen ? characterCodeText(m_current) : QString());
    // While the field has focus the user is typing in it, so it is left alone. Otherwise it gets
    // the code without "U+": 0x20AC gives "U+20AC" and then "20AC".
    if (chosen && !m_codeEdit->hasFocus())
        m_codeEdit->setText(characterCodeText(m_current).mid(2));
    for (QAbstractButton* b : m_buttons->buttons())
        if (m_buttons->buttonRole(b) == QDialogButtonBox::AcceptRole)
            b->setEnabled(chosen);
}

void SymbolDialog::fillRecent() {
    // takeAt(0) returns null once the row is empty, so this removes every old button before the
    // list is rebuilt.
    while (QLayoutItem* item = m_recentRow->takeAt(0)) {
        if (QWidget* w = item->widget()) {
            // The button is hidden at once because deleteLater removes it only when control
            // returns to the event loop.
            w->hide();
            w->deleteLater();  // may be the button whose click got us here
        }
        delete item;
    }
    const QList<RecentSymbol> symbols = readRecentSymbols();
    // The label shows only when there is at least one recent symbol.
    m_recentLabel->setVisible(!symbols.isEmpty());
    for (int i = 0; i < symbols.size(); ++i) {
        const RecentSymbol s = symbols[i];
        auto* button = new QToolButton(this);
        button->setObjectName(QStringLiteral("Recent_%1").arg(i));
        button->setText(QString::fromUcs4(&s.codePoint, 1));
        button->setToolTip(characterCodeText(s.codePoint) + (s.family.isEmpty() ? QString() : u' ' + s.family));
        // An entry without a family is drawn in the dialog's current font.
        QFont f = s.family.isEmpty() ? m_fonts->currentFont() : QFont(s.family);
        f.setPointSize(kGridPointSize);
        button->setFont(f);
        button->setFixedSize(kCellSize + 4, kCellSize + 4);
        // s is captured by value, so each button keeps its own entry. The font is switched first,
        // so applyFont installs that font's glyph test before chooseCodePoint looks for the cell.
        connect(button, &QToolButton::clicked, this, [this, s] {
            if (!s.family.isEmpty() && s.family != fontFamily())
                setFontFamily(s.family);
            chooseCodePoint(s.codePoint);
        });
        m_recentRow->addWidget(button);
    }
}

void SymbolDialog::accept() {
    // With nothing chosen, accept does nothing and the dialog stays open.
    if (m_current == 0)
        return;
    // The pick is recorded before closing, together with the family from the font box.
    rememberRecentSymbol({m_current, fontFamily()});
    QDialog::accept();
}

}  // namespace kv::editor
