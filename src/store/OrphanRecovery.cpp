#include "store/OrphanRecovery.h"

#include "store/AttachmentRows.h"
#include "store/DayCount.h"
#include "store/Progress.h"
#include "store/SqliteDatabase.h"
#include "store/SqliteTransaction.h"

#include <QHash>
#include <QList>
#include <QSet>

#include <algorithm>
#include <limits>

namespace kv {
namespace {

constexpr int folderType = 0;
constexpr int documentType = 1;

// A new first child of the root item: the others move one place down.
Result<qint64> insertRecoveryNode(SqliteDatabase& db, const QString& name, int type) {
    SqliteTransaction transaction(db);
    KV_TRY(transaction.started());
    KV_TRY(db.run("UPDATE NODE SET Idx = Idx + 1 WHERE ParentID = 0"));
    KV_TRY(
        db.run("INSERT INTO NODE (ParentID, Idx, TYP, Expanded, NAME, Icon, DateTime, CurrentFolder) "
               "VALUES (0, 0, ?1, 0, ?2, -1, ?3, 0)",
               type, name, nowDayCount()));
    const qint64 id = db.lastInsertId();
    KV_TRY(transaction.commit());
    return id;
}

// The folder that gathers lost notes, made on first use.
class LostAndFound {
public:
    explicit LostAndFound(SqliteDatabase& db) : m_db(db) {}

    // Moves `id` to the end of the folder.
    Status adopt(qint64 id) {
        if (m_id == 0) {
            auto created = insertRecoveryNode(m_db, QStringLiteral("Lost+Found"), folderType);
            if (!created)
                return created.error();
            m_id = *created;
        }
        return m_db.run(
            "UPDATE NODE SET ParentID = ?1, Idx = (SELECT count(*) FROM NODE WHERE ParentID = ?1) "
            "WHERE ID = ?2",
            m_id, id);
    }

private:
    SqliteDatabase& m_db;
    qint64 m_id = 0;
};

// Notes whose parents all exist but whose chain of parents never reaches the root: a note that
// is its own parent, or a ring of notes that are each other's parents, with whatever hangs
// below them. Moving one note of each ring to Lost+Found brings the ring and everything below
// it back into the tree. Returns how many notes were moved.
Result<int> breakParentCycles(SqliteDatabase& db, LostAndFound& lostAndFound) {
    auto unreachable = db.prepare(
        "WITH RECURSIVE reached(id) AS (SELECT ID FROM NODE WHERE ParentID = 0 "
        "UNION SELECT NODE.ID FROM NODE JOIN reached ON NODE.ParentID = reached.id) "
        "SELECT ID, ParentID FROM NODE WHERE ID NOT IN reached ORDER BY ID");
    if (!unreachable)
        return unreachable.error();
    QHash<qint64, qint64> parentOf;
    QList<qint64> ids;
    for (;;) {
        auto row = unreachable->step();
        if (!row)
            return row.error();
        if (!*row)
            break;
        parentOf.insert(unreachable->int64(0), unreachable->int64(1));
        ids.append(unreachable->int64(0));
    }

    // Walk up from each note until a note already settled or one seen on this walk: the latter
    // closes a ring, which is broken at its smallest ID.
    QSet<qint64> settled;
    int moved = 0;
    for (const qint64 start : std::as_const(ids)) {
        QList<qint64> walk;
        QSet<qint64> onWalk;
        qint64 current = start;
        while (!settled.contains(current) && parentOf.contains(current) && !onWalk.contains(current)) {
            walk.append(current);
            onWalk.insert(current);
            current = parentOf.value(current);
        }
        if (onWalk.contains(current)) {
            const auto ringStart = std::find(walk.cbegin(), walk.cend(), current);
            const qint64 smallest = *std::min_element(ringStart, walk.cend());
            KV_TRY(lostAndFound.adopt(smallest));
            ++moved;
        }
        for (const qint64 id : std::as_const(walk))
            settled.insert(id);
    }
    return moved;
}

Result<bool> nodeExists(SqliteDatabase& db, qint64 id) {
    auto count = db.queryInt("SELECT count(*) FROM NODE WHERE ID = ?1", 0, id);
    if (!count)
        return count.error();
    return *count > 0;
}

}  // namespace

Result<int> RecoverOrphanNodes(SqliteDatabase& db, Progress& progress) {
    auto total = db.queryInt("SELECT count(*) FROM NODE", 0);
    if (!total)
        return total.error();
    progress.setMaximum(*total);
    progress.setPosition(0);
    LostAndFound lostAndFound(db);
    qint64 last = std::numeric_limits<qint64>::min();
    qint64 position = 0;
    int moved = 0;
    for (;;) {
        if (progress.isCancelled())
            return makeError(Cancelled, {});
        qint64 parent = 0;
        {
            auto next = db.prepare("SELECT ID, ParentID FROM NODE WHERE ID > ?1 ORDER BY ID LIMIT 1");
            if (!next)
                return next.error();
            next->bind(1, last);
            auto row = next->step();
            if (!row)
                return row.error();
            if (!*row) {
                auto ringNotes = breakParentCycles(db, lostAndFound);
                if (!ringNotes)
                    return ringNotes.error();
                return moved + *ringNotes;
            }
            last = next->int64(0);
            parent = next->int64(1);
        }
        if (parent != 0) {
            auto exists = nodeExists(db, parent);
            if (!exists)
                return exists.error();
            if (!*exists) {
                KV_TRY(lostAndFound.adopt(last));
                ++moved;
            }
        }
        progress.setPosition(++position);
    }
}

Result<int> RecoverOrphanAttachments(SqliteDatabase& db, Progress& progress) {
    // The content of a file whose row is gone is dropped; the rest follows its file wherever it
    // is moved (see the end).
    auto rows = attachmentRows();
    if (!rows)
        return rows.error();
    const AttachmentRows& attachments = **rows;
    KV_TRY(attachments.dropOrphanContent(db));
    auto total = attachments.countEntries(db);
    if (!total)
        return total.error();
    progress.setMaximum(*total);
    progress.setPosition(0);
    qint64 recovery = 0;
    qint64 last = std::numeric_limits<qint64>::min();
    qint64 position = 0;
    int moved = 0;
    const auto recoveryNote = [&](const QString& name) -> Result<qint64> {
        if (recovery == 0) {
            auto created = insertRecoveryNode(db, name, documentType);
            if (!created)
                return created.error();
            recovery = *created;
        }
        return recovery;
    };
    for (;;) {
        if (progress.isCancelled())
            return makeError(Cancelled, {});
        auto next = attachments.nextEntry(db, last);
        if (!next)
            return next.error();
        if (!*next) {
            KV_TRY(attachments.moveContentWithFiles(db));
            return moved;
        }
        last = (*next)->id;
        const qint64 note = (*next)->noteId;
        const qint64 folder = (*next)->folderId;
        const bool inFolder = folder != 0;

        auto noteExists = nodeExists(db, note);
        if (!noteExists)
            return noteExists.error();
        bool folderGone = false;
        if (inFolder) {
            auto count = db.queryInt("SELECT count(*) FROM ATTACH WHERE ID = ?1", 0, folder);
            if (!count)
                return count.error();
            folderGone = *count == 0;
        }
        if (folderGone) {
            // The folder is gone: to the top level of its note, or of the recovery note.
            qint64 newNote = note;
            if (!*noteExists) {
                auto target = recoveryNote(QStringLiteral("Lost Files"));
                if (!target)
                    return target.error();
                newNote = *target;
            }
            KV_TRY(db.run("UPDATE ATTACH SET ParentID = ?1, ParentFolder = 0 WHERE ID = ?2", newNote, last));
            ++moved;
        } else if (!*noteExists) {
            auto target = recoveryNote(QStringLiteral("Lost+Found"));
            if (!target)
                return target.error();
            KV_TRY(db.run("UPDATE ATTACH SET ParentID = ?1 WHERE ID = ?2", *target, last));
            ++moved;
        }
        progress.setPosition(++position);
    }
}

}  // namespace kv
