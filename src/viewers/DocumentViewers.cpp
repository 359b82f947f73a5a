/*
 * Registers factories for the PDF, web-page and office viewer kinds with ViewForm, each a lambda
 * that builds its viewer from the host, the document and the parent widget. Before that it may
 * switch off the web engine's sandbox through the environment. Word and spreadsheet documents both
 * get an OfficeViewer.
 */
#include "viewers/DocumentViewers.h"

#include "viewers/OfficeViewer.h"
#include "viewers/PdfViewer.h"
#include "viewers/ViewerWindow.h"
#include "viewers/WebAccess.h"
#include "viewers/WebViewer.h"

namespace kv {

void registerDocumentViewers() {
    // Read when the engine starts, which is after this.
    if (webSandboxNeedsDisabling() && qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX"))
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    ViewForm::registerViewerForAll(ViewerKind::Pdf,
                                   [](ViewerHost& host, const ViewerDocument& document, QWidget* parent) {
                                       return new PdfViewer(host, document, parent);
                                   });
    ViewForm::registerViewerForAll(ViewerKind::WebPage,
                                   [](ViewerHost& host, const ViewerDocument& document, QWidget* parent) {
                                       return new WebViewer(host, document, parent);
                                   });
    // Both kinds register the same factory, so OfficeViewer is built for Word and Spreadsheet
    // documents alike.
    for (ViewerKind kind : {ViewerKind::Word, ViewerKind::Spreadsheet}) {
        ViewForm::registerViewerForAll(kind, [](ViewerHost& host, const ViewerDocument& document, QWidget* parent) {
            return new OfficeViewer(host, document, parent);
        });
    }
}

}  // namespace kv
