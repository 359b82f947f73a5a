#pragma once
// The Properties window of the PDF viewer: what the document says about itself (title, author,
// subject, keywords, producer, creator, dates) and its number of pages, read-only.

#include <QDialog>
#include <QList>
#include <QString>

#include <utility>

class QPdfDocument;

namespace kv {

// Caption and value of each property, in the order shown; empty values stay in the list.
QList<std::pair<QString, QString>> pdfProperties(QPdfDocument& document);

class PdfPropertiesDialog : public QDialog {
    Q_OBJECT
public:
    PdfPropertiesDialog(QPdfDocument& document, const QString& displayName, QWidget* parent = nullptr);
};

}  // namespace kv
