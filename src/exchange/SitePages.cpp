/*
 * Converts stored note text to HTML pages, either one at a time with writeExportPage or through
 * SitePageWriter's pool of threads. add() numbers each job and queues it under the shared mutex,
 * blocking while the queue is full. Workers pop jobs, write the page outside the lock, and file
 * each result under the job's number. The result getters are complete only after finish() has
 * joined the workers.
 */
#include "exchange/SitePages.h"

#include <QDir>
#include <QFile>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

namespace kv::exchange {

std::optional<NodeFailure> writeExportPage(const PageJob& job, const QString& folder, const ExportFolders& folders,
                                           QList<AttachmentRef>& referenced) {
    // A missing content row gives NoContent. An empty blob is not a failure: it yields the page of
    // an empty note.
    if (!job.blob)
        return NodeFailure{job.nodeId, job.name, PageFailure::NoContent, QStringLiteral("ID not found")};
    editor::NoteDocument note;
    if (!job.blob->isEmpty()) {
        Result<editor::NoteDocument> loaded = editor::LoadNoteDocument(*job.blob);
        if (!loaded)
            return NodeFailure{job.nodeId, job.name, PageFailure::NotLoaded, loaded.error().message};
        note = std::move(*loaded);
    }
    const QByteArray page = noteHtmlPage(note, job.name, exportHooks(folders, referenced));
    // The file name is the node id alone, so node 42 goes to <folder>/42.html, and a second job
    // for the same id overwrites it.
    const QString path = QDir(folder).filePath(QString::number(job.nodeId) + QStringLiteral(".html"));
    QFile file(path);
    // A short write fails the page just like a failed open does.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(page) != page.size())
        return NodeFailure{job.nodeId, job.name, PageFailure::NotWritten, file.errorString()};
    return std::nullopt;
}

struct SitePageWriter::Shared {
    QString folder;
    ExportFolders folders;
    std::mutex mutex;
    std::condition_variable wake;   // work arrived, or the end
    std::condition_variable roomy;  // the queue has room again
    std::deque<std::pair<qsizetype, PageJob>> queue;
    // add() blocks once 64 jobs are waiting, and each pop wakes one blocked add().
    size_t limit = 64;
    bool closing = false;
    // This is the running job number, used as the key of both result maps.
    qsizetype added = 0;
    // Results by the order the jobs came in, so that the outcome does not depend on timing.
    std::map<qsizetype, QList<AttachmentRef>> attachments;
    std::map<qsizetype, NodeFailure> failures;
    int written = 0;
    std::vector<std::thread> workers;

    void work() {
        for (;;) {
            std::pair<qsizetype, PageJob> item;
            {
                std::unique_lock lock(mutex);
                // After closing, workers keep taking jobs until the queue is empty, so finish()
                // drops no queued page.
                wake.wait(lock, [this] { return closing || !queue.empty(); });
                if (queue.empty())
                    return;
                item = std::move(queue.front());
                queue.pop_front();
            }
            // This wakes an add() that is waiting for room. The lock is already released before
            // the slow conversion starts.
            roomy.notify_one();
            QList<AttachmentRef> referenced;
            std::optional<NodeFailure> failure = writeExportPage(item.second, folder, folders, referenced);
            std::lock_guard lock(mutex);
            if (failure)
                failures.emplace(item.first, std::move(*failure));
            else
                ++written;
            if (!referenced.isEmpty())
                attachments.emplace(item.first, std::move(referenced));
        }
    }
};

SitePageWriter::SitePageWriter(QString folder, ExportFolders folders, int threads)
    : m_shared(std::make_unique<Shared>()) {
    m_shared->folder = std::move(folder);
    m_shared->folders = std::move(folders);
    // A count of zero or less means the core count clamped to 1..8. For example, 16 cores give 8
    // workers, and an unknown count of -1 gives 1.
    const int count = threads > 0 ? threads : std::clamp(QThread::idealThreadCount(), 1, 8);
    for (int i = 0; i < count; ++i)
        m_shared->workers.emplace_back([shared = m_shared.get()] { shared->work(); });
}

SitePageWriter::~SitePageWriter() {
    finish();
}

void SitePageWriter::add(PageJob job) {
    {
        std::unique_lock lock(m_shared->mutex);
        m_shared->roomy.wait(lock, [this] { return m_shared->queue.size() < m_shared->limit; });
        m_shared->queue.emplace_back(m_shared->added++, std::move(job));
    }
    m_shared->wake.notify_one();
}

void SitePageWriter::finish() {
    {
        std::lock_guard lock(m_shared->mutex);
        m_shared->closing = true;
    }
    m_shared->wake.notify_all();
    for (std::thread& worker : m_shared->workers)
        if (worker.joinable())
            worker.join();
    // Clearing the list means a second finish(), such as the destructor's, joins nothing.
    m_shared->workers.clear();
}

QList<AttachmentRef> SitePageWriter::attachments() const {
    QList<AttachmentRef> all;
    // The map walks the results in add() order, and a repeated reference keeps only its first
    // place. For example, pages naming [a, b] and then [b, c] give [a, b, c].
    for (const auto& [order, refs] : m_shared->attachments)
        for (const AttachmentRef& ref : refs)
            if (!all.contains(ref))
                all.append(ref);
    return all;
}

QList<NodeFailure> SitePageWriter::failures() const {
    QList<NodeFailure> all;
    for (const auto& [order, failure] : m_shared->failures)
        all.append(failure);
    return all;
}

int SitePageWriter::pagesWritten() const {
    return m_shared->written;
}

}  // namespace kv::exchange
