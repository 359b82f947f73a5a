/*
 * Builds the properties dialog from a copy of the record and reports the edited name, comment and
 * attribute bits through its getters. Every editing widget is connected to updateOk. updateOk
 * compares the current values with the copied record and enables Ok only for a real change with a
 * non-empty name.
 */
#include "attachments/AttachPropertiesDialog.h"

#include "attachments/AttachListModel.h"
#include "i18n/DialogButtons.h"
#include "i18n/OwnText.h"
#include "i18n/Translator.h"
#include "store/SizeText.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace kv {

AttachPropertiesDialog::AttachPropertiesDialog(AttachId id, const GetAttachRec& rec, const QString& typeName,
                                               const QIcon& icon, bool readOnly, QWidget* parent)
    : QDialog(parent), m_rec(rec) {
    setObjectName(QStringLiteral("AttachInfoForm"));
    setWindowTitle(i18n::asTitle(i18n::text("attachpanel.properties")));

    auto* iconLabel = new QLabel(this);
    iconLabel->setPixmap(icon.pixmap(32, 32));
    m_name = new QLineEdit(rec.name, this);
    m_name->setReadOnly(readOnly);
    auto* top = new QHBoxLayout;
    top->addWidget(iconLabel);
    top->addWidget(m_name, 1);

    auto* form = new QFormLayout;
    // Info rows are frameless read-only line edits, so their values can be selected and copied but
    // not changed.
    auto addField = [this, form](const QString& label, const QString& value) {
        auto* field = new QLineEdit(value, this);
        field->setReadOnly(true);
        field->setFrame(false);
        form->addRow(label + QLatin1Char(':'), field);
    };
    // Folders show an empty size.
    addField(i18n::text("attachpanel.size"), rec.isFolder() ? QString() : SizeText(rec.size, QLocale()));
    addField(i18n::own(i18n::OwnText::Modified), AttachListModel::modifiedText(rec.modified));
    addField(i18n::own(i18n::OwnText::Type), typeName);
    addField(i18n::text("attachpanel.id"), QString::number(id));

    auto* bitsBox = new QGroupBox(i18n::own(i18n::OwnText::FileAttributes), this);
    auto* grid = new QGridLayout(bitsBox);
    const std::pair<const char*, quint32> bits[] = {
        {"attachpanel.attrReadOnly", attr::ReadOnly}, {"attachpanel.attrHidden", attr::Hidden},
        {"attachpanel.attrSystem", attr::System},     {"attachpanel.attrDirectory", attr::Directory},
        {"attachpanel.attrArchive", attr::Archive},   {"attachpanel.attrNormal", attr::Normal}};
    int n = 0;
    for (const auto& [key, bit] : bits) {
        auto* box = new QCheckBox(i18n::text(key), bitsBox);
        // The Directory box mirrors whether the row is a folder, not the stored bit, and it is
        // never enabled. Each box is checked before it is connected, so setting it does not call
        // updateOk while m_buttons is still null.
        box->setChecked(bit == attr::Directory ? rec.isFolder() : (rec.attributes & bit) != 0);
        box->setEnabled(!readOnly && bit != attr::Directory);
        // Three boxes per row, so the six bits fill two rows.
        grid->addWidget(box, n / 3, n % 3);
        m_bits.append({box, bit});
        connect(box, &QCheckBox::toggled, this, &AttachPropertiesDialog::updateOk);
        ++n;
    }

    m_comment = new QPlainTextEdit(rec.note, this);
    m_comment->setReadOnly(readOnly);
    m_comment->setTabChangesFocus(true);
    auto* commentBox = new QGroupBox(i18n::own(i18n::OwnText::Comment), this);
    auto* commentLayout = new QVBoxLayout(commentBox);
    commentLayout->addWidget(m_comment);

    m_buttons = i18n::OkCancelButtons(this);
    connect(m_name, &QLineEdit::textChanged, this, &AttachPropertiesDialog::updateOk);
    connect(m_comment, &QPlainTextEdit::textChanged, this, &AttachPropertiesDialog::updateOk);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(form);
    layout->addWidget(bitsBox);
    layout->addWidget(commentBox, 1);
    layout->addWidget(m_buttons);
    resize(440, 480);
    // Run once so that Ok starts disabled, since nothing has changed yet.
    updateOk();
}

QString AttachPropertiesDialog::name() const {
    // Trimmed, so spaces added around the name alone count as no change.
    return m_name->text().trimmed();
}

QString AttachPropertiesDialog::comment() const {
    return m_comment->toPlainText();
}

quint32 AttachPropertiesDialog::attributes() const {
    // Bits outside the five editable ones, Directory included, are carried over from the record;
    // the checked boxes supply the rest. Example: a record with ReadOnly and Archive, with Archive
    // unchecked, gives ReadOnly alone.
    quint32 value = m_rec.attributes & ~(attr::ReadOnly | attr::Hidden | attr::System | attr::Archive | attr::Normal);
    for (const auto& [box, bit] : m_bits) {
        if (bit != attr::Directory && box->isChecked())
            value |= bit;
    }
    return value;
}

void AttachPropertiesDialog::updateOk() {
    const bool changed = name() != m_rec.name || comment() != m_rec.note || attributes() != m_rec.attributes;
    m_buttons->button(QDialogButtonBox::Ok)->setEnabled(changed && !name().isEmpty());
}

}  // namespace kv
