#include "viewers/OfficeViewer.h"

#include "i18n/Translator.h"
#include "viewers/OfficeConversion.h"

#include <QApplication>
#include <QProgressDialog>

namespace kv {

OfficeViewer::OfficeViewer(ViewerHost& host, const ViewerDocument& document, QWidget* parent)
    : PdfViewer(host, document, parent) {
    setObjectName(QStringLiteral("OfficeViewer"));
}

Status OfficeViewer::showBytes(const QByteArray& bytes) {
    m_document = bytes;
    QProgressDialog progress(i18n::text("docviewers.converting").arg(document().displayName), QString(), 0, 0, this);
    progress.setWindowTitle(QApplication::applicationDisplayName());
    progress.setWindowModality(Qt::WindowModal);
    progress.setMinimumDuration(500);
    progress.setCancelButtonText(i18n::text("docviewers.cancel"));
    OfficeConversionOptions options;
    options.cancelled = [&progress] {
        QApplication::processEvents();
        return progress.wasCanceled();
    };
    Result<QByteArray> pdf = convertOfficeToPdf(bytes, document().displayName, options);
    if (!pdf) {
        return pdf.error().code == Cancelled
                   ? pdf.error()
                   : makeError(Failed, i18n::text("docviewers.conversionFailed") + u'\n' + pdf.error().message);
    }
    return showPdf(*pdf);
}

}  // namespace kv
