#include "tree/DirectoryImport.h"

#include "store/DayCount.h"
#include "store/KnowledgeBase.h"
#include "store/Progress.h"
#include "store/SqliteStatement.h"
#include "store/SqliteTransaction.h"
#include "tree/NodeInserter.h"
#include "tree/NodeStore.h"

#include <QDir>
#include <QFileInfo>
#include <QSemaphore>
#include <QThreadPool>

#include <algorithm>
#include <atomic>
#include <memory>
#include <utility>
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

// Documents whose bodies are made together: enough to keep the workers busy between two waits.
constexpr std::size_t kBatchSize = 256;

using MadeBody = Result<std::optional<QByteArray>>;

struct PendingBody {
    qint64 nodeId = 0;
    QString filePath;
};

// One batch of bodies made on the thread pool. The workers take the next document in turn, so a
// slow file holds up only its own worker; the results keep the batch's order. Waits for the
// workers before it goes away, so that nothing outlives the import.
class BodyBatch {
public:
    BodyBatch(const NoteBodyMaker& maker, std::vector<PendingBody> items)
        : m_maker(maker)
        , m_items(std::move(items))
        , m_results(m_items.size(), MadeBody(makeError(Cancelled, QStringLiteral("The import was cancelled.")))) {
        QThreadPool* pool = QThreadPool::globalInstance();
        m_workers = int(std::min<std::size_t>(std::max(1, pool->maxThreadCount()), m_items.size()));
        for (int w = 0; w < m_workers; ++w)
            pool->start([this] { work(); });
    }
    ~BodyBatch() {
        stop();
        wait();
    }
    BodyBatch(const BodyBatch&) = delete;
    BodyBatch& operator=(const BodyBatch&) = delete;

    void wait() { m_done.acquire(std::exchange(m_workers, 0)); }
    const std::vector<PendingBody>& items() const { return m_items; }
    // After wait().
    std::vector<MadeBody>& results() { return m_results; }

private:
    // The workers take no further documents (the import failed or was cancelled).
    void stop() { m_next.store(m_items.size()); }

    void work() {
        for (std::size_t i = m_next++; i < m_items.size(); i = m_next++)
            m_results[i] = m_maker(m_items[i].filePath);
        m_done.release();
    }

    const NoteBodyMaker& m_maker;
    std::vector<PendingBody> m_items;
    std::vector<MadeBody> m_results;
    std::atomic<std::size_t> m_next{0};
    QSemaphore m_done;
    int m_workers = 0;
};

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

    SqliteDatabase& db = m_kb.database({});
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
    // While one batch of bodies is made, the folders are read on and the next batch gathered.
    std::vector<PendingBody> gathering;
    std::unique_ptr<BodyBatch> running;
    SqliteStatement writeBody;
    const auto finishRunning = [&]() -> Status {
        if (!running)
            return {};
        running->wait();
        if (!writeBody.isValid()) {
            auto prepared = db.prepare("UPDATE NODE SET TXT = ?1 WHERE ID = ?2");
            if (!prepared)
                return prepared.error();
            writeBody = std::move(*prepared);
        }
        const std::vector<PendingBody>& items = running->items();
        auto& bodies = running->results();
        for (std::size_t i = 0; i < items.size(); ++i) {
            if (!bodies[i])
                return bodies[i].error();
            if (!*bodies[i])
                continue;
            writeBody.reset();
            writeBody.bindBlob(1, **bodies[i]).bind(2, items[i].nodeId);
            KV_TRY(writeBody.run());
        }
        running.reset();
        return {};
    };
    const auto handOver = [&]() -> Status {
        KV_TRY(finishRunning());
        if (!gathering.empty())
            running = std::make_unique<BodyBatch>(m_bodyMaker, std::exchange(gathering, {}));
        return {};
    };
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
            else if (m_bodyMaker) {
                gathering.push_back({*id, entry.absoluteFilePath()});
                if (gathering.size() >= kBatchSize)
                    KV_TRY(handOver());
            }
            if (result.nodeCount % 256 == 0) {
                progress.setPosition(result.nodeCount);
                if (progress.isCancelled())
                    return makeError(Cancelled, QStringLiteral("The import was cancelled."));
            }
        }
    }
    KV_TRY(handOver());
    KV_TRY(finishRunning());
    KV_TRY(transaction.commit());
    return result;
}

}  // namespace kv
