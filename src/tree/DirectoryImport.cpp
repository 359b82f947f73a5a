#include "tree/DirectoryImport.h"

#include "store/DayCount.h"
#include "store/KnowledgeBase.h"
#include "store/Progress.h"
#include "store/SqliteTransaction.h"
#include "tree/NodeInserter.h"
#include "tree/NodeStore.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <vector>

namespace kv {
namespace {

// "Folder 2" before "Folder 10": runs of digits compare by their value, the rest without case.
// Written out rather than left to the locale's collation, which the C locale does not offer.
int compareNaturally(const QString& a, const QString& b) {
    qsizetype i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        if (a.at(i).isDigit() && b.at(j).isDigit()) {
            qsizetype iEnd = i, jEnd = j;
            while (iEnd < a.size() && a.at(iEnd).isDigit())
                ++iEnd;
            while (jEnd < b.size() && b.at(jEnd).isDigit())
                ++jEnd;
            // Leading zeros say nothing of the value.
            qsizetype iStart = i, jStart = j;
            while (iStart + 1 < iEnd && a.at(iStart) == u'0')
                ++iStart;
            while (jStart + 1 < jEnd && b.at(jStart) == u'0')
                ++jStart;
            if (iEnd - iStart != jEnd - jStart)
                return iEnd - iStart < jEnd - jStart ? -1 : 1;
            if (const int c =
                    QStringView(a).mid(iStart, iEnd - iStart).compare(QStringView(b).mid(jStart, jEnd - jStart)))
                return c;
            i = iEnd;
            j = jEnd;
            continue;
        }
        if (const int c = QStringView(a).mid(i, 1).compare(QStringView(b).mid(j, 1), Qt::CaseInsensitive))
            return c;
        ++i;
        ++j;
    }
    if (i < a.size() || j < b.size())
        return i < a.size() ? 1 : -1;
    return a.compare(b);  // equal but for case: a fixed order all the same
}

// Folders first, then files, each in natural order.
QFileInfoList naturallySorted(QFileInfoList entries) {
    std::stable_sort(entries.begin(), entries.end(), [](const QFileInfo& a, const QFileInfo& b) {
        if (a.isDir() != b.isDir())
            return a.isDir();
        return compareNaturally(a.fileName(), b.fileName()) < 0;
    });
    return entries;
}

}  // namespace

DirectoryImport::DirectoryImport(KnowledgeBase& kb) : m_kb(kb) {}

bool DirectoryImport::isNoteFile(const QFileInfo& file) {
    const QString suffix = file.suffix();
    return suffix.compare(QLatin1String("txt"), Qt::CaseInsensitive) == 0 ||
           suffix.compare(QLatin1String("md"), Qt::CaseInsensitive) == 0 ||
           suffix.compare(QLatin1String("html"), Qt::CaseInsensitive) == 0;
}

Result<DirectoryImportResult> DirectoryImport::run(const QString& dir, qint64 targetId, Placement placement) {
    NodeStore store(m_kb);
    KV_TRY(store.checkWritable());
    const QFileInfo top(dir);
    if (!top.isDir())
        return makeError(NotFound, QStringLiteral("%1 is not a folder.").arg(dir));
    Progress& progress = m_progress ? *m_progress : noProgress();
    progress.startItem(top.absoluteFilePath());
    progress.setMarquee(true);

    SqliteDatabase& db = m_kb.database();
    SqliteTransaction transaction(db);
    KV_TRY(transaction.started());
    auto slot = store.slotFor(targetId, placement, 0);
    if (!slot)
        return slot.error();
    KV_TRY(store.OpenGap(slot->parentId, slot->position));

    const double now = nowDayCount();
    NodeInserter inserter(db);
    QString topName = top.fileName();
    if (topName.isEmpty())
        topName = top.absoluteFilePath();
    auto topId =
        inserter.append(slot->parentId, slot->position, NodeKind::Folder, topName.left(MaxNodeTitleLength), now);
    if (!topId)
        return topId.error();

    DirectoryImportResult result{*topId, 1};
    // Folders still to read, with the node made for each; a stack, so any depth is fine.
    std::vector<std::pair<QString, qint64>> pending{{top.absoluteFilePath(), *topId}};
    while (!pending.empty()) {
        const auto [path, parentId] = pending.back();
        pending.pop_back();
        const QFileInfoList entries = naturallySorted(
            QDir(path).entryInfoList(QDir::Dirs | QDir::Files | QDir::NoDotAndDotDot | QDir::NoSymLinks));
        int idx = 0;
        for (const QFileInfo& entry : entries) {
            const bool folder = entry.isDir();
            if (!folder && !isNoteFile(entry))
                continue;
            const QString title = (folder ? entry.fileName() : entry.completeBaseName()).left(MaxNodeTitleLength);
            auto id = inserter.append(parentId, idx++, folder ? NodeKind::Folder : NodeKind::Document, title, now);
            if (!id)
                return id.error();
            ++result.nodeCount;
            if (folder)
                pending.emplace_back(entry.absoluteFilePath(), *id);
            else if (m_bodyWriter)
                KV_TRY(m_bodyWriter(*id, entry.absoluteFilePath()));
            if (result.nodeCount % 256 == 0) {
                progress.setPosition(result.nodeCount);
                if (progress.isCancelled())
                    return makeError(Cancelled, QStringLiteral("The import was cancelled."));
            }
        }
    }
    KV_TRY(transaction.commit());
    return result;
}

}  // namespace kv
