#pragma once
// Building the search index of the open knowledge base: at once (kvrtool reindex), or a slice
// at a time on the window's thread while the user works, so that a file opened without a
// complete index becomes searchable through it without a wait. Until it is complete, search
// scans. Each slice is one transaction, so an interrupted build continues where it stopped.

#include "common/Result.h"

#include <QObject>

#include <functional>

namespace kv {
class KnowledgeBase;
}

namespace kv::search {

// Indexes every row again from nothing; `progress` gets (rows done, rows in all).
Status rebuildSearchIndex(KnowledgeBase& kb, const std::function<void(qint64, qint64)>& progress = {});

class IndexBuildJob : public QObject {
    Q_OBJECT
public:
    explicit IndexBuildJob(KnowledgeBase& kb, QObject* parent = nullptr);

    // Starts when the open file is writable and its index is incomplete; false otherwise.
    bool startIfNeeded();
    // Before the file closes.
    void stop();
    bool isRunning() const { return m_running; }

signals:
    void progressed(int percent);
    // Complete, or given up after an error (the search scans then).
    void finished(bool complete);

private:
    void step();

    KnowledgeBase& m_kb;
    bool m_running = false;
    quint64 m_generation = 0;
};

}  // namespace kv::search
