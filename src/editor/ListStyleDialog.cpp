/*
 * Builds a list of list styles (no list, three bullet shapes and five numbering schemes), each row
 * keeping its QTextListFormat::Style in Qt::UserRole, with the style passed in preselected.
 * chosenStyle reads the current row back after the dialog closes, and a double click on a row
 * accepts at once.
 */
#include "editor/ListStyleDialog.h"

#include "i18n/DialogButtons.h"
#include "i18n/Translator.h"

#include <QDialogButtonBox>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace kv::editor {
namespace {

// One row of the dialog: the style it stands for, an optional translation key for its caption and
// an optional sample shown before the caption. Every entry of kStyles sets at least one of the
// two.
struct StyleEntry {
    QTextListFormat::Style style;
    const char* key;  // caption key, or nullptr for the sample text
    const char* sample;
};

// Rows appear in this order, so row 0 is "no list", the row the constructor falls back to.
const StyleEntry kStyles[] = {
    {QTextListFormat::ListStyleUndefined, "editor.listNone", nullptr},
    {QTextListFormat::ListDisc, "editor.listDisc", "\u25CF"},
    {QTextListFormat::ListCircle, "editor.listCircle", "\u25CB"},
    {QTextListFormat::ListSquare, "editor.listSquare", "\u25A0"},
    {QTextListFormat::ListDecimal, nullptr, "1, 2, 3"},
    {QTextListFormat::ListLowerAlpha, nullptr, "a, b, c"},
    {QTextListFormat::ListUpperAlpha, nullptr, "A, B, C"},
    {QTextListFormat::ListLowerRoman, nullptr, "i, ii, iii"},
    {QTextListFormat::ListUpperRoman, nullptr, "I, II, III"},
};

}  // namespace

ListStyleDialog::ListStyleDialog(QTextListFormat::Style current, QWidget* parent)
    : QDialog(parent), m_styles(new QListWidget(this)) {
    setWindowTitle(i18n::asTitle(i18n::text("editor.lists")));
    for (const StyleEntry& entry : kStyles) {
        // Examples: ListDisc gives its sample, two spaces, then the translated caption.
        // ListDecimal has no key and shows only "1, 2, 3". ListStyleUndefined has no sample and
        // shows only its caption.
        QString label = entry.key ? i18n::text(entry.key) : QString();
        if (entry.sample)
            label = label.isEmpty() ? QString::fromUtf8(entry.sample)
                                    : QString::fromUtf8(entry.sample) + QStringLiteral("  ") + label;
        auto* item = new QListWidgetItem(label, m_styles);
        // Stored as an int so chosenStyle can cast it straight back without searching kStyles.
        item->setData(Qt::UserRole, int(entry.style));
        if (entry.style == current)
            m_styles->setCurrentItem(item);
    }
    // A current style that no entry lists leaves nothing selected, so the first row is chosen.
    if (!m_styles->currentItem())
        m_styles->setCurrentRow(0);
    auto* buttons = i18n::OkCancelButtons(this);
    connect(m_styles, &QListWidget::itemDoubleClicked, this, &QDialog::accept);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_styles);
    layout->addWidget(buttons);
}

QTextListFormat::Style ListStyleDialog::chosenStyle() const {
    const QListWidgetItem* item = m_styles->currentItem();
    return item ? QTextListFormat::Style(item->data(Qt::UserRole).toInt()) : QTextListFormat::ListStyleUndefined;
}

}  // namespace kv::editor
