#pragma once
// The second pass of a branch PDF: the pages written by the PDF writer are read again with qpdf
// and written out with what the writer cannot add itself: the outline, the document
// information, jumps between the exported notes, the notes' attachments as embedded files and
// AES-256 encryption. The target is replaced only when the whole file could be written.

#include "common/Result.h"

#include <QHash>
#include <QList>
#include <QString>

namespace kv {
class KnowledgeBase;
}

namespace kv::exchange {

class PdfOutline;
class PdfThumbnails;

struct PdfDocumentInfo {
    QString title, author, subject, keywords, producer;
};

// An attachment of an exported note, embedded in the PDF. Its content is read from the
// knowledge base while the file is written, so it is never held in memory whole.
struct PdfEmbeddedFile {
    qint64 attachId = 0;
    QString name;  // as it was attached; made unique in the PDF when two notes share one
    qint64 size = 0;
    double modified = 0;  // day count, 0: unknown
};

struct PdfFinishing {
    PdfDocumentInfo info;
    const PdfOutline* outline = nullptr;  // null or empty: none
    QHash<qint64, int> noteFirstPage;     // note id -> 0-based page: targets of note links
    QList<PdfEmbeddedFile> files;         // read from `knowledgeBase`
    KnowledgeBase* knowledgeBase = nullptr;
    // Either one encrypts. With an owner password the reader may only view; a user password
    // alone opens the file with every right.
    QString userPassword, ownerPassword;
    const PdfThumbnails* thumbnails = nullptr;  // one per page in order, null: none
    bool pdfA = false;  // claims PDF/A-2b: matching XMP metadata (the pages must be PDF/A-ready)
};

// Reads the PDF at `pagesPath` and writes the finished file to `outPath`.
Status finishPdf(const QString& pagesPath, const QString& outPath, const PdfFinishing& finishing);

}  // namespace kv::exchange
