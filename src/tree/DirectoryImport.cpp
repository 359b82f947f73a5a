#include "tree/DirectoryImport.h"

#include "attachments/AttachStore.h"
#include "attachments/RenamePrompt.h"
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
    BodyBatch(const LinkingBodyMaker& maker, const ImportedFiles& files, std::vector<PendingBody> items)
        : m_maker(maker)
        , m_files(files)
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
            m_results[i] = m_maker(m_items[i].filePath, m_items[i].nodeId, m_files);
        m_done.release();
    }

    const LinkingBodyMaker& m_maker;
    const ImportedFiles& m_files;
    std::vector<PendingBody> m_items;
    std::vector<MadeBody> m_results;
    std::atomic<std::size_t> m_next{0};
    QSemaphore m_done;
    int m_workers = 0;
};

}  // namespace

std::optional<qint64> ImportedFiles::nodeOf(const QString& path) const {
    const auto it = m_nodes.constFind(path);
    if (it == m_nodes.cend())
        return std::nullopt;
    return *it;
}

QString ImportedFiles::attachmentOf(qint64 nodeId, const QString& path) const {
    return m_attachments.value(attachmentKey(nodeId, path));
}

DirectoryImport::DirectoryImport(KnowledgeBase& kb) : m_kb(kb) {}

void DirectoryImport::setBodyMaker(NoteBodyMaker maker) {
    if (!maker) {
        m_bodyMaker = nullptr;
        return;
    }
    m_bodyMaker = [maker = std::move(maker)](const QString& filePath, qint64, const ImportedFiles&) {
        return maker(filePath);
    };
}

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

    const double now = m_time.value_or(nowDayCount());
    NodeInserter inserter(db);
    AttachStore attachments(m_kb);
    // Two pictures of one name in one note: the second gets the free name, as a drop would.
    AcceptProposalPrompt takeFreeName;
    attachments.setRenamePrompt(&takeFreeName);
    ImportedFiles files;
    DirectoryImportResult result;

    // The entries of one folder that become nodes, in the order they are made, with what their
    // sources ask for.
    struct Entry {
        QFileInfo info;
        ImportFacts facts;
    };
    const auto entriesOf = [&](const QString& path) -> Result<std::vector<Entry>> {
        std::vector<Entry> entries;
        for (const QFileInfo& info : naturallySorted(
                 QDir(path).entryInfoList(QDir::Dirs | QDir::Files | QDir::NoDotAndDotDot | QDir::NoSymLinks))) {
            if (!info.isDir() && !isNoteFile(info))
                continue;
            Entry entry{info, {}};
            if (m_scanner) {
                auto facts = m_scanner(info);
                if (!facts)
                    return facts.error();
                entry.facts = std::move(*facts);
                if (entry.facts.skip)
                    continue;
            }
            if (!m_keepIds)
                entry.facts.id.reset();
            entries.push_back(std::move(entry));
        }
        // Entries with an ID of their own first, in the order of their IDs, so that the IDs
        // made after each of them follow on from it.
        std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
            if (a.facts.id.has_value() != b.facts.id.has_value())
                return a.facts.id.has_value();
            return a.facts.id.value_or(0) < b.facts.id.value_or(0);
        });
        return entries;
    };

    std::vector<PendingBody> bodies;
    const auto makeNode = [&](const Entry& entry, qint64 parentId, int idx) -> Result<qint64> {
        const bool folder = entry.info.isDir();
        QString title = entry.facts.title.trimmed();
        if (title.isEmpty())
            title = folder ? entry.info.fileName() : entry.info.completeBaseName();
        if (title.isEmpty())
            title = entry.info.absoluteFilePath();
        title = title.left(MaxNodeTitleLength);
        const NodeKind kind = folder ? NodeKind::Folder : NodeKind::Document;
        auto id = entry.facts.id ? inserter.appendWithId(*entry.facts.id, parentId, idx, kind, title, now)
                                 : inserter.append(parentId, idx, kind, title, now);
        if (!id)
            return id.error();
        if (result.nodeCount++ == 0)
            result.topId = *id;
        if (folder)
            return *id;
        files.addNode(QDir::cleanPath(entry.info.absoluteFilePath()), *id);
        for (const QString& picture : entry.facts.attachments) {
            if (!files.attachmentOf(*id, picture).isEmpty())
                continue;
            auto attached = attachments.AttachFile(*id, 0, picture);
            if (!attached)
                return attached.error();
            auto record = attachments.GetAttach(*attached);
            if (!record)
                return record.error();
            const QString name = *record ? (*record)->name : QFileInfo(picture).fileName();
            files.addAttachment(*id, picture, QStringLiteral("Attach:\\%1%2").arg(*attached).arg(nameExtension(name)));
        }
        if (m_bodyMaker)
            bodies.push_back({*id, entry.info.absoluteFilePath()});
        return *id;
    };

    // The top level of the import: the folder itself, or its entries.
    std::vector<Entry> topEntries;
    if (m_contentsOnly) {
        auto entries = entriesOf(top.absoluteFilePath());
        if (!entries)
            return entries.error();
        topEntries = std::move(*entries);
    } else {
        auto facts = m_scanner ? m_scanner(top) : Result<ImportFacts>(ImportFacts{});
        if (!facts)
            return facts.error();
        if (!m_keepIds)
            facts->id.reset();
        topEntries.push_back({top, std::move(*facts)});
    }
    for (std::size_t i = 0; i < topEntries.size(); ++i)
        KV_TRY(store.OpenGap(slot->parentId, slot->position));

    // Depth first, a folder's entries right after it; the stack holds each open folder's entries
    // and the next one to make, so any depth is fine.
    struct Level {
        std::vector<Entry> entries;
        std::size_t next = 0;
        qint64 parentId = 0;
        int firstIdx = 0;
    };
    std::vector<Level> stack;
    stack.push_back({std::move(topEntries), 0, slot->parentId, slot->position});
    while (!stack.empty()) {
        Level& level = stack.back();
        if (level.next >= level.entries.size()) {
            stack.pop_back();
            continue;
        }
        const std::size_t index = level.next++;
        const Entry entry = level.entries[index];
        auto id = makeNode(entry, level.parentId, level.firstIdx + int(index));
        if (!id)
            return id.error();
        if (result.nodeCount % 256 == 0) {
            progress.setPosition(result.nodeCount);
            if (progress.isCancelled())
                return makeError(Cancelled, QStringLiteral("The import was cancelled."));
        }
        if (entry.info.isDir()) {
            auto entries = entriesOf(entry.info.absoluteFilePath());
            if (!entries)
                return entries.error();
            stack.push_back({std::move(*entries), 0, *id, 0});
        }
    }

    // The bodies, one batch on the workers while the one before it is written.
    SqliteStatement writeBody;
    const auto write = [&](BodyBatch& batch) -> Status {
        batch.wait();
        if (!writeBody.isValid()) {
            auto prepared = db.prepare("UPDATE NODE SET TXT = ?1 WHERE ID = ?2");
            if (!prepared)
                return prepared.error();
            writeBody = std::move(*prepared);
        }
        const std::vector<PendingBody>& items = batch.items();
        auto& made = batch.results();
        for (std::size_t i = 0; i < items.size(); ++i) {
            if (!made[i])
                return made[i].error();
            if (!*made[i])
                continue;
            writeBody.reset();
            writeBody.bindBlob(1, **made[i]).bind(2, items[i].nodeId);
            KV_TRY(writeBody.run());
        }
        return {};
    };
    std::unique_ptr<BodyBatch> running;
    for (std::size_t from = 0; from < bodies.size(); from += kBatchSize) {
        std::vector<PendingBody> items(bodies.begin() + qsizetype(from),
                                       bodies.begin() + qsizetype(std::min(bodies.size(), from + kBatchSize)));
        auto next = std::make_unique<BodyBatch>(m_bodyMaker, files, std::move(items));
        if (running)
            KV_TRY(write(*running));
        running = std::move(next);
        if (progress.isCancelled())
            return makeError(Cancelled, QStringLiteral("The import was cancelled."));
    }
    if (running)
        KV_TRY(write(*running));
    KV_TRY(transaction.commit());
    return result;
}

}  // namespace kv
