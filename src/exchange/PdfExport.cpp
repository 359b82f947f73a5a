/*
 * Exports a selection of tree branches as one PDF in two passes. planOf flattens the selection
 * into a list of folders and notes in tree order, each item holding its parent's index. exportPdf
 * then paints the notes one at a time through PdfNotePages into a temporary file beside the
 * target, collecting outline entries, each note's first page and, when asked, the attachments to
 * embed. finishPdf reads that file and writes the target with the outline, passwords, thumbnails
 * and files. A note that cannot be loaded or laid out is reported and skipped, while store and
 * writer errors end the run.
 */
#include "exchange/PdfExport.h"

#include "attachments/AttachStore.h"
#include "editor/note/NoteDocument.h"
#include "editor/note/NoteText.h"
#include "exchange/PdfNotePages.h"
#include "exchange/PdfOutline.h"
#include "exchange/PdfThumbnails.h"
#include "store/Progress.h"
#include "tree/NodeStore.h"

#include <QDir>
#include <QFileInfo>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryFile>

#include <vector>

namespace kv::exchange {

namespace {

// One line of the walk: a folder or a note, in tree order, below the item at `parent`.
struct PlanItem {
    qint64 id = 0;
    QString name;
    // Only notes are painted and counted for progress; folders and the root item only make outline
    // entries.
    bool isNote = false;
    int parent = -1;  // index into the plan, -1: top level
};

// The tops without those that lie below another top.
Result<QList<qint64>> distinctTops(NodeStore& nodes, const QList<qint64>& exportList) {
    QList<qint64> tops;
    for (qint64 id : exportList) {
        // A repeated id is taken once.
        if (tops.contains(id))
            continue;
        bool below = false;
        // An id is dropped when isInside(id, other) holds for any other listed id. With [5, 9] and
        // 9 lying under 5 the result is [5], and 9's notes come with the walk under 5. The check
        // is quadratic in the list's length.
        for (qint64 other : exportList) {
            if (other == id)
                continue;
            auto insideResult = nodes.isInside(id, other);
            if (!insideResult)
                return insideResult.error();
            bool inside = std::move(*insideResult);
            below = below || inside;
        }
        if (!below)
            tops.append(id);
    }
    return tops;
}

// The branches in tree order. A walk with its own stack, so any depth is fine.
Result<std::vector<PlanItem>> planOf(NodeStore& nodes, const QList<qint64>& exportList, const QString& rootTitle,
                                     Progress& progress) {
    // The plan is filled in preorder: an item is appended before anything below it. So a parent's
    // index is always smaller than its children's, which exportPdf relies on when it looks up the
    // parent's outline entry.
    std::vector<PlanItem> plan;
    // One open folder of the walk: its children, the next one to take, and the plan index of the
    // folder itself as the parent of those children.
    struct Level {
        QList<NodeRecord> children;
        qsizetype next = 0;
        int parent = -1;
    };
    const auto walkBelow = [&](qint64 id, int parent) -> Status {
        std::vector<Level> stack;
        auto topResult = nodes.children(id);
        if (!topResult)
            return topResult.error();
        auto top = std::move(*topResult);
        stack.push_back({std::move(top), 0, parent});
        while (!stack.empty()) {
            // A cancel returns success with the plan cut short; the loop in exportPdf checks the
            // same flag before each item and marks the report.
            if (progress.isCancelled())
                return {};
            Level& level = stack.back();
            if (level.next >= level.children.size()) {
                stack.pop_back();
                continue;
            }
            const NodeRecord node = level.children[level.next++];
            const int at = int(plan.size());
            plan.push_back({node.id, node.name, node.kind == NodeKind::Document, level.parent});
            // Notes are never descended, even when they have children; only folders with children
            // open a new level.
            if (node.kind != NodeKind::Document && node.hasChildren) {
                auto childrenResult = nodes.children(node.id);
                if (!childrenResult)
                    return childrenResult.error();
                auto children = std::move(*childrenResult);
                stack.push_back({std::move(children), 0, at});
            }
        }
        return {};
    };
    auto topsResult = distinctTops(nodes, exportList);
    if (!topsResult)
        return topsResult.error();
    const QList<qint64> tops = std::move(*topsResult);
    for (qint64 id : tops) {
        // The loop stops after the root, since the root's walk covers everything below it and tops
        // after it add nothing.
        if (id == RootNodeId) {
            // The whole tree under one entry named with the document's title.
            plan.push_back({RootNodeId, rootTitle, false, -1});
            KV_TRY(walkBelow(RootNodeId, int(plan.size()) - 1));
            break;
        }
        auto node = nodes.node(id);
        if (!node) {
            if (node.error().code == NotFound)
                continue;  // deleted since it was selected
            return node.error();
        }
        // A selected note is one top-level item; a selected folder is followed by everything below
        // it.
        plan.push_back({id, node->name, node->kind == NodeKind::Document, -1});
        if (node->kind != NodeKind::Document)
            KV_TRY(walkBelow(id, int(plan.size()) - 1));
    }
    return plan;
}

// Every file attached to the note, folders descended, in the store's order.
Result<QList<PdfEmbeddedFile>> filesOfNote(AttachStore& store, qint64 noteId) {
    QList<PdfEmbeddedFile> files;
    // A queue of attachment folders, starting at folder 0, the note's top level. Files of one
    // folder come before those of the folders found in it: with a, folder F holding b, then c, the
    // order is a, c, b. Folder records themselves are not embedded.
    QList<AttachId> folders{0};
    while (!folders.isEmpty()) {
        auto recordsResult = store.ListAttachRecords(noteId, folders.takeFirst());
        if (!recordsResult)
            return recordsResult.error();
        auto records = std::move(*recordsResult);
        for (const auto& [id, rec] : records) {
            if (rec.kind == AttachFolderKind)
                folders.append(id);
            else
                files.append({id, rec.name, rec.size, rec.modified});
        }
    }
    return files;
}

Result<editor::NoteDocument> loadNote(KnowledgeBase& kb, qint64 id) {
    auto blobResult = editor::ReadNoteText(kb, id);
    if (!blobResult)
        return blobResult.error();
    const QByteArray blob = std::move(*blobResult);
    if (blob.isEmpty())
        return editor::NoteDocument{};  // never opened: one empty page
    return editor::LoadNoteDocument(blob);
}

}  // namespace

Result<PdfExportReport> exportPdf(KnowledgeBase& kb, const QList<qint64>& exportList, const QString& path,
                                  const PdfExportOptions& options, Progress& progress) {
    NodeStore nodes(kb);
    AttachStore attachments(kb);
    progress.startItem(path);
    auto planResult = planOf(nodes, exportList, options.info.title, progress);
    if (!planResult)
        return planResult.error();
    const std::vector<PlanItem> plan = std::move(*planResult);
    qint64 noteCount = 0;
    for (const PlanItem& item : plan)
        noteCount += item.isNote ? 1 : 0;
    progress.setMaximum(noteCount);

    // The pages go to a file of their own beside the target until the second pass is done.
    QTemporaryFile pagesFile(QDir(QFileInfo(path).absolutePath()).filePath(QStringLiteral(".kvpdf-XXXXXX")));
    if (!pagesFile.open())
        return Error(CannotOpen, pagesFile.errorString()).withPath(path);

    // PDF/A never embeds files, whatever the checkbox says. The link rules are built from the same
    // choice, so the links painted agree with what the second pass embeds.
    const bool withFiles = options.includeAttachments && !options.pdfA;
    const PdfLinkRules rules{true, withFiles};
    PdfThumbnails thumbnails;
    if (options.thumbnails)
        if (Status opened = thumbnails.open(); !opened)
            return Error(opened.error()).withPath(path);
    const auto keepThumbnail = [&thumbnails](const QImage& image) { return thumbnails.add(image); };
    PdfExportReport report;
    PdfOutline outline;
    PdfFinishing finishing;
    // Outline entry of each plan item, -1 until it gets one. A failed note never gets one, but
    // notes have no children in the plan, so no child looks it up.
    std::vector<int> entryOf(plan.size(), -1);
    {
        QPdfWriter writer(&pagesFile);
        writer.setResolution(300);
        writer.setCreator(QStringLiteral("Kelvora"));
        writer.setTitle(options.info.title);
        if (options.pdfA)
            writer.setPdfVersion(QPagedPaintDevice::PdfVersion_A1b);
        QPainter painter;
        const auto cancelled = [&progress] { return progress.isCancelled(); };
        qint64 done = 0;
        for (size_t i = 0; i < plan.size(); ++i) {
            if (progress.isCancelled()) {
                report.cancelled = true;
                break;
            }
            const PlanItem& item = plan[i];
            // Parents come earlier in the plan and folders always get an entry, so the parent's
            // entry is set by now.
            const int parentEntry = item.parent < 0 ? -1 : entryOf[size_t(item.parent)];
            if (!item.isNote) {
                entryOf[i] = outline.add(item.name, parentEntry);
                continue;
            }
            progress.setPosition(done++);  // where the progress window takes a Cancel click
            if (progress.isCancelled()) {
                report.cancelled = true;
                break;
            }
            auto note = loadNote(kb, item.id);
            if (!note) {
                report.failures.append({item.id, item.name, note.error().code == NotFound, note.error().message});
                continue;
            }
            PdfNotePages pages(*note, &kb, rules);
            if (options.thumbnails)
                pages.setThumbnails(kThumbnailWidth, keepThumbnail);
            if (Status laid = pages.applyLayout(writer); !laid) {
                report.failures.append({item.id, item.name, false, laid.error().message});
                continue;
            }
            // The painter begins at the first note that lays out, after applyLayout has set that
            // note's layout, so the first page already has it. Every later note asks for a new
            // page instead.
            const bool first = !painter.isActive();
            if (first && !painter.begin(&writer))
                return Error(Failed, QStringLiteral("the PDF could not be started")).withPath(path);
            auto paintedResult = pages.paint(painter, writer, !first, cancelled);
            if (!paintedResult)
                return paintedResult.error();
            const int painted = std::move(*paintedResult);
            // firstPage counts the pages before this note from 0: notes of 3 and 2 pages start at
            // 0 and 3 and leave report.pages at 5.
            const int firstPage = report.pages;
            report.pages += painted;
            ++report.notes;
            entryOf[i] = outline.add(item.name, parentEntry);
            outline.setPage(entryOf[i], firstPage);
            finishing.noteFirstPage.insert(item.id, firstPage);
            if (withFiles) {
                auto filesResult = filesOfNote(attachments, item.id);
                if (!filesResult)
                    return filesResult.error();
                const auto files = std::move(*filesResult);
                finishing.files.append(files);
                report.files += int(files.size());
            }
        }
        progress.setPosition(done);
        if (!painter.isActive() && !painter.begin(&writer))  // nothing written: one empty page
            return Error(Failed, QStringLiteral("the PDF could not be started")).withPath(path);
        if (!painter.end())
            return Error(Failed, QStringLiteral("the pages could not be written")).withPath(path);
        report.pages = qMax(report.pages, 1);
    }
    // finishPdf reads the file by name, so everything buffered must reach it first.
    if (!pagesFile.flush())
        return Error(DiskFull, pagesFile.errorString()).withPath(path);

    progress.setMarquee(true);
    finishing.info = options.info;
    finishing.outline = &outline;
    finishing.knowledgeBase = &kb;
    if (!options.pdfA) {
        finishing.userPassword = options.userPassword;
        finishing.ownerPassword = options.ownerPassword;
    }
    finishing.pdfA = options.pdfA;
    if (options.thumbnails) {
        if (Status flushed = thumbnails.flush(); !flushed)
            return Error(flushed.error()).withPath(path);
        finishing.thumbnails = &thumbnails;
    }
    // A cancelled run also gets here, so the target still holds the pages painted so far.
    KV_TRY(finishPdf(pagesFile.fileName(), path, finishing));
    return report;
}

}  // namespace kv::exchange
