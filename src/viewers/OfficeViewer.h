#pragma once
// The Word and spreadsheet viewers (DocViewerForm, ExlViewerForm): the document converted to
// PDF by LibreOffice and shown in the PDF view, with a progress window that can cancel the
// conversion. Export writes the document itself, not the PDF.

#include "viewers/PdfViewer.h"

namespace kv {

class OfficeViewer : public PdfViewer {
    Q_OBJECT
public:
    OfficeViewer(ViewerHost& host, const ViewerDocument& document, QWidget* parent = nullptr);

protected:
    Status showBytes(const QByteArray& bytes) override;
    Result<QByteArray> contentBytes() const override { return m_document; }

private:
    QByteArray m_document;
};

}  // namespace kv
