#pragma once
// The branch PDF export: the selected notes, with the notes beneath selected folders, in tree
// order, every page of every note as the page view lays it out, in one PDF with an outline that
// mirrors the tree. The notes are painted one after the other into a file of pages (so memory
// holds one note at a time), which the second pass (QpdfPass.h) reads and finishes.
//
// A note that cannot be loaded is reported and skipped; the run goes on. Cancelling keeps the
// pages written so far: the file is still finished and written, and the report says so.

#include "common/Result.h"
#include "exchange/QpdfPass.h"

#include <QList>
#include <QString>

namespace kv {
class KnowledgeBase;
class Progress;
}  // namespace kv

namespace kv::exchange {

struct PdfExportOptions {
    PdfDocumentInfo info;  // info.title also names the outline entry of the whole tree
    QString userPassword, ownerPassword;
    bool includeAttachments = false;
    bool thumbnails = false;  // a small picture of every page for the reader's page panel
    bool pdfA = false;        // no encryption and no attachments then: PDF/A forbids both here
};

struct PdfNoteFailure {
    qint64 nodeId = 0;
    QString name;
    bool notFound = false;  // the note's row is gone; else it could not be read
    QString cause;          // plain English, for logs and kvrtool
};

struct PdfExportReport {
    int notes = 0;  // notes written
    int pages = 0;
    int files = 0;  // attachments embedded
    bool cancelled = false;
    QList<PdfNoteFailure> failures;
};

// `exportList` holds the selected tops in display order (RootNodeId: the whole tree); ids that
// lie below another listed id are taken with it. `progress` counts notes and is asked for
// cancellation between notes and pages.
Result<PdfExportReport> exportPdf(KnowledgeBase& kb, const QList<qint64>& exportList, const QString& path,
                                  const PdfExportOptions& options, Progress& progress);

}  // namespace kv::exchange
