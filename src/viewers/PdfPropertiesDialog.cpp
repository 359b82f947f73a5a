/*
 * Reads the document's metadata and page count into caption and value pairs, then shows them as a
 * form of selectable, wrapping labels above a Close button.
 */
#include "viewers/PdfPropertiesDialog.h"

#include "i18n/Translator.h"

#include <QDateTime>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLocale>
#include <QPdfDocument>
#include <QVBoxLayout>

namespace kv {

QList<std::pair<QString, QString>> pdfProperties(QPdfDocument& document) {
    using Field = QPdfDocument::MetaDataField;
    // Values are trimmed, so a field holding only spaces shows as empty.
    const auto text = [&](Field field) { return document.metaData(field).toString().trimmed(); };
    const auto date = [&](Field field) {
        const QDateTime when = document.metaData(field).toDateTime();
        // A missing or unreadable date gives an invalid QDateTime and so an empty value rather
        // than a made-up date. A valid one is shown in local time, in the short format of the
        // current locale.
        return when.isValid() ? QLocale().toString(when.toLocalTime(), QLocale::ShortFormat) : QString();
    };
    return {
        {i18n::text("pdfviewer.docTitle"), text(Field::Title)},
        {i18n::text("pdfviewer.author"), text(Field::Author)},
        {i18n::text("pdfviewer.subject"), text(Field::Subject)},
        {i18n::text("pdfviewer.keywords"), text(Field::Keywords)},
        {i18n::text("pdfviewer.producer"), text(Field::Producer)},
        {i18n::text("pdfviewer.creator"), text(Field::Creator)},
        {i18n::text("pdfviewer.created"), date(Field::CreationDate)},
        {i18n::text("pdfviewer.modified"), date(Field::ModificationDate)},
        {i18n::text("pdfviewer.pages"), QString::number(document.pageCount())},
    };
}

PdfPropertiesDialog::PdfPropertiesDialog(QPdfDocument& document, const QString& displayName, QWidget* parent)
    : QDialog(parent) {
    setObjectName(QStringLiteral("PdfPropertiesDialog"));
    // The translated title is expected to hold a placeholder that the document's display name
    // fills.
    setWindowTitle(i18n::text("pdfviewer.propertiesTitle").arg(displayName));
    auto* form = new QFormLayout;
    for (const auto& [caption, value] : pdfProperties(document)) {
        auto* shown = new QLabel(value, this);
        // Selectable by mouse so that a value such as the title can be copied, while nothing can
        // be edited.
        shown->setTextInteractionFlags(Qt::TextSelectableByMouse);
        shown->setWordWrap(true);
        form->addRow(caption, shown);
    }
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    // The Close button has the reject role, so it closes the dialog through reject().
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
    setMinimumWidth(360);
}

}  // namespace kv
