/*
 * Prints one note to a PDF through a QSaveFile, so the target path is replaced only on success.
 * PdfNotePages is built with default link rules, the file is opened, and a 300 dpi QPdfWriter
 * receives the note's page layout before painting starts. Every failure returns with the path
 * attached, and the file is committed only after the painter has ended and the writer is gone.
 */
#include "exchange/NotePdf.h"

#include "exchange/PdfNotePages.h"

#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>

namespace kv::exchange {

Status writeNotePdf(const NotePdfSource& source, const QString& path) {
    // A missing note fails before any file is opened.
    if (!source.note)
        return Error(ErrorCode::InvalidArgument, QStringLiteral("no note to write")).withPath(path);
    // A file of its own: links to other notes and to attachments lead nowhere from there.
    PdfNotePages pages(*source.note, source.knowledgeBase, PdfLinkRules{});
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return Error(ErrorCode::CannotOpen, file.errorString()).withPath(path);
    {
        // The writer lives only in this scope, so it is destroyed before the file is committed.
        QPdfWriter writer(&file);
        writer.setTitle(source.title);
        writer.setCreator(QStringLiteral("Kelvora"));
        writer.setResolution(300);
        // The layout is set before the painter begins, so the first page already has the note's
        // format and margins.
        if (Status laid = pages.applyLayout(writer); !laid)
            return Error(laid.error()).withPath(path);
        QPainter painter;
        if (!painter.begin(&writer))
            return Error(ErrorCode::Failed, QStringLiteral("the PDF could not be started")).withPath(path);
        auto painted = pages.paint(painter, writer, false);
        // The painter is ended whether painting succeeded or not.
        painter.end();
        if (!painted)
            return Error(painted.error()).withPath(path);
    }
    // An early return leaves the QSaveFile uncommitted, so it discards what was written. A failed
    // commit counts as a full disk when Qt reports a resource error.
    if (!file.commit())
        return Error(file.error() == QFileDevice::ResourceError ? ErrorCode::DiskFull : ErrorCode::Failed,
                     file.errorString())
            .withPath(path);
    return {};
}

}  // namespace kv::exchange
