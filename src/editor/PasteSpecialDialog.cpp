/*
 * Lists the paste formats passed in, in the given order, each row keeping its PasteFormat in
 * Qt::UserRole. The first row is preselected and a double click accepts. chosenFormat reads the
 * current row back after the dialog closes.
 */
#include "editor/PasteSpecialDialog.h"

#include "i18n/DialogButtons.h"
#include "i18n/Translator.h"

#include <QDialogButtonBox>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace kv::editor {
namespace {

// The return after the switch covers a value outside the enumerators.
const char* captionKey(NoteEditor::PasteFormat format) {
    switch (format) {
        case NoteEditor::PasteFormat::RichText:
            return "editor.formatRich";
        case NoteEditor::PasteFormat::Html:
            return "editor.formatHtml";
        case NoteEditor::PasteFormat::PlainText:
            return "editor.formatText";
        case NoteEditor::PasteFormat::Picture:
            return "editor.formatPicture";
    }
    return "editor.formatText";
}

}  // namespace

PasteSpecialDialog::PasteSpecialDialog(const QList<NoteEditor::PasteFormat>& formats, QWidget* parent)
    : QDialog(parent), m_formats(new QListWidget(this)) {
    setWindowTitle(i18n::asTitle(i18n::text("editor.pasteSpecial")));
    for (NoteEditor::PasteFormat format : formats) {
        auto* item = new QListWidgetItem(i18n::text(captionKey(format)), m_formats);
        item->setData(Qt::UserRole, int(format));
    }
    // With an empty format list there is no row to select, and chosenFormat then falls back to
    // plain text.
    m_formats->setCurrentRow(0);
    auto* buttons = i18n::OkCancelButtons(this);
    connect(m_formats, &QListWidget::itemDoubleClicked, this, &QDialog::accept);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_formats);
    layout->addWidget(buttons);
}

NoteEditor::PasteFormat PasteSpecialDialog::chosenFormat() const {
    const QListWidgetItem* item = m_formats->currentItem();
    return item ? NoteEditor::PasteFormat(item->data(Qt::UserRole).toInt()) : NoteEditor::PasteFormat::PlainText;
}

}  // namespace kv::editor
