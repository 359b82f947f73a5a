#pragma once
// Search over the knowledge base in batches of ten hits: the titles of nodes, the text of
// documents and the names of their attachments, in the whole knowledge base (in ID order, with
// a resume point) or in the selected branches (with a work queue). When the full-text index is
// complete it holds the notes' plain texts and, for search texts of three characters or more,
// names the candidates; each row is then checked by the same rules as the scan, so both give the
// same hits in the same order.
//
//   SearchEngine engine(kb);
//   engine.start(text, options, selectedIds);  // the start button: anew
//   auto hits = engine.nextBatch();            // up to ten; again for the next button
//   engine.hasMore();                          // false: "Search Complete"

#include "common/Result.h"
#include "search/TextMatch.h"

#include <QList>
#include <QSet>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace kv {
class KnowledgeBase;
class SqliteStatement;
}  // namespace kv

namespace kv::search {

struct SearchOptions {
    bool titles = true;
    bool texts = true;
    bool attachments = true;
    MatchOptions match;
    bool wholeBase = false;  // false: the selected entries and their descendants

    bool searchesSomething() const { return titles || texts || attachments; }
};

// The icon of a hit, as the tree shows it.
enum class HitIcon { Root = 0, Document = 1, Folder = 2 };

// Which test found the hit (the first that matched).
enum class MatchPlace { Title, Text, Attachment };

struct SearchHit {
    qint64 id = 0;
    QString title;
    HitIcon icon = HitIcon::Document;
    MatchPlace place = MatchPlace::Title;

    bool operator==(const SearchHit&) const = default;
};

enum class SearchMethod {
    Automatic,  // the index when it can answer, else the scan
    Scan,       // always the scan (for comparisons)
};

inline constexpr int kHitsPerBatch = 10;

class SearchEngine {
public:
    explicit SearchEngine(KnowledgeBase& kb);
    ~SearchEngine();
    SearchEngine(const SearchEngine&) = delete;
    SearchEngine& operator=(const SearchEngine&) = delete;

    void setMethod(SearchMethod method) { m_method = method; }
    // Called before each examined row with the progress (value, maximum); a window processes its
    // messages there so that Cancel can be pressed.
    void setProgressHandler(std::function<void(qint64 value, qint64 maximum)> handler);

    // Starts anew: forgets the resume point and, for the selected scope, queues `selectedIds`
    // (display order, RootNodeId 0 for the root item) followed by their descendants.
    Status start(const QString& text, const SearchOptions& options, const QList<qint64>& selectedIds);
    // The next batch of at most `limit` hits, from where the last one stopped.
    Result<QList<SearchHit>> nextBatch(int limit = kHitsPerBatch);
    // Whether a next batch may find more: a resume point or queued entries remain.
    bool hasMore() const;
    // Ends the running batch after the current row; the next batch continues from there.
    void cancel() { m_cancelled = true; }
    // Whether the search started last takes its candidates from the index.
    bool usesIndex() const { return m_useIndex; }
    // Whether it reads the notes' texts from the index (also for short texts).
    bool readsIndexedText() const { return m_indexText; }
    const QString& text() const { return m_text; }
    const SearchOptions& options() const { return m_options; }

    // Whether the open file's index is complete and kept in step, so that it can answer.
    static bool indexReady(KnowledgeBase& kb);
    // Whether this system's SQLite can hold the index at all (FTS5 with trigrams).
    static bool indexSupported();

private:
    struct Rows;

    Result<std::optional<MatchPlace>> testRow(qint64 id, const QString& name, int kind, const QString* noteText,
                                              const QByteArray* blob);
    // Tests the row under `stmt` whose NAME, TYP and text (the index's, or TXT) stand from column
    // `first` on; a hit is appended to `hits`.
    Status examine(SqliteStatement& stmt, int first, qint64 id, QList<SearchHit>& hits);
    Result<QList<SearchHit>> wholeBatch(int limit);
    Result<QList<SearchHit>> queueBatch(int limit);
    Status buildQueue(const QList<qint64>& selectedIds);
    bool tick(qint64 value, qint64 maximum);

    KnowledgeBase& m_kb;
    std::unique_ptr<Rows> m_rows;
    SearchMethod m_method = SearchMethod::Automatic;
    std::function<void(qint64, qint64)> m_progress;
    QString m_text;
    SearchOptions m_options;
    bool m_indexText = false;  // the notes' texts come from the index
    bool m_useIndex = false;   // the index names the candidates
    bool m_started = false;
    bool m_cancelled = false;
    std::optional<qint64> m_resume;  // whole scope: the last row examined (none: from the first)
    bool m_reachedEnd = false;       // whole scope: the last row was examined
    QList<qint64> m_queue;           // selected scope: the rows still to examine
    qsizetype m_queueDone = 0;
    qsizetype m_queueTotal = 0;
    QSet<qint64> m_candidates;  // selected scope through the index
};

}  // namespace kv::search
