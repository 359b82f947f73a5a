/*
 * Builds the trigram search index of a knowledge base, either in one blocking loop or as a chain
 * of zero-delay timer slices on the object's thread. rebuildSearchIndex attaches and resets the
 * index, then calls indexNextRows in batches of 500 until it reports complete. IndexBuildJob runs
 * step once per event-loop turn, indexing a slice and scheduling the next. A generation counter
 * shared by startIfNeeded, stop and every queued callback makes any callback queued before the
 * latest stop or restart do nothing.
 */
#include "search/IndexBuildJob.h"

#include "search/SearchRows.h"
#include "store/SearchIndexTables.h"
#include "store/StoreLog.h"

#include <QTimer>

namespace kv::search {
namespace {

// Rows indexed per timer slice; small enough that one slice does not hold up the window's thread
// for long.
constexpr int kRowsPerSlice = 100;

// The share of NODE rows whose ID is at most lastId, e.g. 250 of 1000 gives 25; an empty table
// counts as 100.
int percentDone(SqliteDatabase& db, qint64 lastId) {
    const qint64 total = db.queryInt("SELECT count(*) FROM NODE", 0).valueOr(0);
    const qint64 done = db.queryInt("SELECT count(*) FROM NODE WHERE ID <= ?1", 0, lastId).valueOr(0);
    return total > 0 ? int(done * 100 / total) : 100;
}

}  // namespace

Status rebuildSearchIndex(KnowledgeBase& kb, const std::function<void(qint64, qint64)>& progress) {
    if (kb.isReadOnly())
        return makeError(ReadOnlyFile, QStringLiteral("The file is read-only."));
    if (!searchindex::trigramAvailable())
        return makeError(Failed, QStringLiteral("this SQLite has no FTS5 trigram tokenizer: search scans"));
    SqliteDatabase& db = SearchRows::db(kb);
    KV_TRY(searchindex::attachIndex(db));
    KV_TRY(searchindex::resetIndex(db));
    auto total = db.queryInt("SELECT count(*) FROM NODE", 0);
    if (!total)
        return total.error();
    qint64 done = 0;
    for (;;) {
        auto state = searchindex::indexNextRows(db, 500);
        if (!state)
            return state.error();
        // An estimate that counts 500 per batch, capped at the total: with 1200 rows it reads 500,
        // 1000, 1200, and a complete batch reports the total whatever the estimate says.
        done = qMin(*total, done + 500);
        if (progress)
            progress(state->complete ? *total : done, *total);
        if (state->complete)
            return {};
    }
}

IndexBuildJob::IndexBuildJob(KnowledgeBase& kb, QObject* parent) : QObject(parent), m_kb(kb) {}

bool IndexBuildJob::startIfNeeded() {
    // Stopping first bumps the generation, so a chain still queued from an earlier start dies
    // before the new one begins.
    stop();
    if (!m_kb.isOpen() || m_kb.isReadOnly() || !searchindex::trigramAvailable() || !searchindex::noteTextExtractor())
        return false;
    auto state = searchindex::readIndexState(SearchRows::db(m_kb));
    if (!state || !state->present || state->complete)
        return false;
    m_running = true;
    const quint64 generation = ++m_generation;
    // The callback keeps the generation it was scheduled under; a later stop() or start changes
    // m_generation and the callback then returns without stepping.
    QTimer::singleShot(0, this, [this, generation] {
        if (generation == m_generation)
            step();
    });
    return true;
}

void IndexBuildJob::stop() {
    ++m_generation;
    m_running = false;
}

void IndexBuildJob::step() {
    // The file can close or turn read-only between slices, so each slice checks again and ends the
    // chain quietly, with no finished signal.
    if (!m_running || !m_kb.isOpen() || m_kb.isReadOnly()) {
        m_running = false;
        return;
    }
    SqliteDatabase& db = SearchRows::db(m_kb);
    auto state = searchindex::indexNextRows(db, kRowsPerSlice);
    if (!state) {
        qCInfo(storeLog) << "search index not built:" << state.error().message;
        m_running = false;
        emit finished(false);
        return;
    }
    if (state->complete) {
        m_running = false;
        emit progressed(100);
        emit finished(true);
        return;
    }
    emit progressed(percentDone(db, state->lastId));
    // The generation is read, not bumped, so the chain keeps going until stop() or a new start
    // changes it.
    const quint64 generation = m_generation;
    QTimer::singleShot(0, this, [this, generation] {
        if (generation == m_generation)
            step();
    });
}

}  // namespace kv::search
