#pragma once
// Loads a stored note away from the window's thread: on a worker the blob is checked and
// expanded and the body parsed, piece by piece (splitStoredHtml), into QTextDocuments with the
// note's default font; the pieces are then moved to the thread that asked and handed over there,
// for copyLoadedBodyInto. Only the newest request is ever
// handed over: a new start() or cancel() drops the one before, whatever stage it reached.

#include "common/Result.h"
#include "editor/note/NoteDocument.h"

#include <QObject>

#include <functional>
#include <memory>
#include <vector>

class QTextDocument;

namespace kv::editor {

struct LoadedNote {
    qint64 nodeId = 0;
    Result<NoteDocument> note = NoteDocument{};
    // The body in pieces, documents owned by the receiving thread; none when the note failed.
    std::vector<std::unique_ptr<QTextDocument>> body;
};

class NoteDocumentLoader : public QObject {
    Q_OBJECT
public:
    using Receiver = std::function<void(LoadedNote& loaded)>;

    explicit NoteDocumentLoader(QObject* parent = nullptr);
    // Cancels and waits for the worker, so that nothing arrives after the loader has gone.
    ~NoteDocumentLoader() override;

    // Starts loading `blob` (the stored text of note `nodeId`); `receiver` runs on this object's
    // thread when it is done, unless another start() or cancel() came first.
    void start(qint64 nodeId, QByteArray blob, Receiver receiver);
    void cancel();
    bool isBusy() const { return m_busyId != 0; }
    // Characters of stored HTML parsed at a time (tests make it small).
    void setPieceSize(qsizetype chars) { m_pieceChars = chars; }
    qint64 busyNodeId() const { return m_busyId; }

private:
    struct Shared;
    std::shared_ptr<Shared> m_shared;
    quint64 m_generation = 0;
    qint64 m_busyId = 0;
    qsizetype m_pieceChars = 256 * 1024;
};

}  // namespace kv::editor
