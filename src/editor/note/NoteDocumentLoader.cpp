#include "editor/note/NoteDocumentLoader.h"

#include "editor/note/NoteBody.h"

#include <QPointer>
#include <QTextDocument>
#include <QThread>
#include <QThreadPool>

#include <atomic>
#include <condition_variable>
#include <mutex>

namespace kv::editor {

// What the loader and its workers share: the generation that is still wanted and the number of
// workers still running.
struct NoteDocumentLoader::Shared {
    std::atomic<quint64> wanted{0};
    std::mutex lock;
    std::condition_variable idle;
    int running = 0;
};

NoteDocumentLoader::NoteDocumentLoader(QObject* parent) : QObject(parent), m_shared(std::make_shared<Shared>()) {}

NoteDocumentLoader::~NoteDocumentLoader() {
    cancel();
    std::unique_lock<std::mutex> locked(m_shared->lock);
    m_shared->idle.wait(locked, [this] { return m_shared->running == 0; });
}

void NoteDocumentLoader::cancel() {
    m_shared->wanted.store(++m_generation);
    m_busyId = 0;
}

void NoteDocumentLoader::start(qint64 nodeId, QByteArray blob, Receiver receiver) {
    const quint64 generation = ++m_generation;
    m_shared->wanted.store(generation);
    m_busyId = nodeId;
    {
        std::lock_guard<std::mutex> locked(m_shared->lock);
        ++m_shared->running;
    }
    QThread* home = thread();
    // The destructor waits for this worker, so `this` outlives it; the hand-over is queued to
    // this object and dropped by Qt if the object is gone by then.
    QThreadPool::globalInstance()->start([this, shared = m_shared, generation, nodeId, home, pieceChars = m_pieceChars,
                                          blob = std::move(blob), receiver = std::move(receiver)]() mutable {
        const auto stillWanted = [&] { return shared->wanted.load() == generation; };
        auto loaded = std::make_shared<LoadedNote>();
        loaded->nodeId = nodeId;
        if (stillWanted()) {
            loaded->note = LoadNoteDocument(blob);
            blob = QByteArray();
        }
        if (stillWanted() && loaded->note) {
            QStringList pieces = splitStoredHtml(loaded->note->bodyHtml, pieceChars);
            // The body now lives in the pieces; the text is not kept twice.
            loaded->note->bodyHtml = QString();
            for (QString& piece : pieces) {
                if (!stillWanted())
                    break;
                loaded->body.push_back(std::make_unique<QTextDocument>());
                loadHtmlInto(*loaded->body.back(), piece, loaded->note->layout);
                piece = QString();
            }
        }
        // A document dropped here is deleted on this thread, which owns it; one handed over
        // belongs to the receiving thread from now on and is deleted there, wanted or not.
        if (stillWanted()) {
            for (const auto& piece : loaded->body)
                piece->moveToThread(home);
            QMetaObject::invokeMethod(
                this,
                [this, shared, generation, loaded = std::move(loaded), receiver = std::move(receiver)] {
                    if (shared->wanted.load() != generation)
                        return;
                    m_busyId = 0;
                    receiver(*loaded);
                },
                Qt::QueuedConnection);
        }
        std::lock_guard<std::mutex> locked(shared->lock);
        if (--shared->running == 0)
            shared->idle.notify_all();
    });
}

}  // namespace kv::editor
