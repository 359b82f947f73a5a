/*
 * Reads a CherryTree SQLite file into a Tree. readCherryDatabase opens it read-only and checks
 * that all five expected tables exist before a Reader walks them. The Reader fills the nodes
 * first, recording each node's index by id in m_index, so that picture, table and code box rows
 * can join their node. Objects are then sorted per node, and the children table becomes the
 * top-level and child index lists last. Any read or parse failure ends the whole read with an
 * error.
 */
#include "exchange/cherry/CherryDatabase.h"

#include "exchange/cherry/CherryXml.h"
#include "store/SqliteDatabase.h"

#include <QHash>
#include <QSet>

namespace kv::exchange::cherry {
namespace {

// This error is for a file that is not a CherryTree database at all, as opposed to one that is
// damaged.
Error foreign(const QString& path) {
    return makeError(NotAKnowledgeBase, QStringLiteral("%1 is not a CherryTree file.").arg(path)).withPath(path);
}

Error unreadable(const QString& path, const Error& cause) {
    // The cause's SQLite code is carried over, and the path named is the shown one, not the
    // temporary file's.
    Error error = makeError(Damaged, QStringLiteral("%1 is damaged: %2").arg(path, cause.message)).withPath(path);
    error.sqliteCode = cause.sqliteCode;
    return error;
}

class Reader {
public:
    Reader(SqliteDatabase& db, QString path) : m_db(db), m_path(std::move(path)) {}

    Result<Tree> read() {
        // The order matters. Objects look up their node in m_index, which readNodes fills, and the
        // sorting loop runs only once all three object tables are in.
        KV_TRY(readNodes());
        KV_TRY(readImages());
        KV_TRY(readTables());
        KV_TRY(readCodeBoxes());
        for (Node& node : m_tree.nodes)
            sortObjects(node);
        KV_TRY(readChildren());
        return std::move(m_tree);
    }

private:
    // Runs the query and hands each row to `row`; a failure of either ends the walk.
    template <class Row>
    Status eachRow(std::string_view sql, Row&& row) {
        auto stmt = m_db.prepare(sql);
        if (!stmt)
            return unreadable(m_path, stmt.error());
        for (;;) {
            auto more = stmt->step();
            // A failed step counts as a damaged file, while false from step means the rows are
            // done.
            if (!more)
                return unreadable(m_path, more.error());
            if (!*more)
                return {};
            KV_TRY(row(*stmt));
        }
    }

    // The rows of an object table, whose first three columns are node_id, offset and
    // justification: `fill` completes each object of a known node, which then joins it.
    template <class Fill>
    Status eachObject(std::string_view sql, Fill&& fill) {
        return eachRow(sql, [&](SqliteStatement& row) -> Status {
            // An object whose node_id names no node that was read is skipped without an error.
            const auto it = m_index.constFind(row.int64(0));
            if (it == m_index.cend())
                return {};
            EmbeddedObject object;
            object.offset = row.int64(1);
            object.justification = row.text(2);
            KV_TRY(fill(row, object));
            m_tree.nodes[std::size_t(*it)].objects << std::move(object);
            return {};
        });
    }

    Status readNodes() {
        return eachRow("SELECT node_id, name, txt, syntax, is_richtxt, ts_creation FROM node ORDER BY node_id",
                       [this](SqliteStatement& row) -> Status {
                           Node node;
                           node.id = row.int64(0);
                           // Rows come in node_id order, so a repeated id keeps its first row and
                           // ignores the later ones.
                           if (m_index.contains(node.id))
                               return {};
                           node.name = row.text(1);
                           node.syntax = row.text(3);
                           // The syntax names rich text; without one, the low bit of is_richtxt
                           // does (newer files keep more flags above it).
                           node.richText = node.syntax.isEmpty() ? (row.int64(4) & 1) != 0
                                                                 : node.syntax == QLatin1String("custom-colors");
                           node.created = row.real(5);
                           // For example, an empty syntax with is_richtxt 3 gives rich text, and
                           // syntax "python" gives plain text whatever the flag. Rich text is
                           // parsed as XML, and a parse error aborts the whole read. Plain text
                           // becomes a single run.
                           const QString text = row.text(2);
                           if (node.richText) {
                               KV_TRY(readRichTextXml(text, node, m_path));
                           } else {
                               TextRun run;
                               run.text = text;
                               node.runs << run;
                           }
                           // The index is the node's position in m_tree.nodes, which is the value
                           // later stored in tops and children.
                           m_index.insert(node.id, int(m_tree.nodes.size()));
                           m_tree.nodes.push_back(std::move(node));
                           return {};
                       });
    }

    // Pictures, attached files (with a file name) and anchors (with a name).
    Status readImages() {
        return eachObject("SELECT node_id, offset, justification, anchor, png, filename, link FROM image",
                          [](SqliteStatement& row, EmbeddedObject& object) -> Status {
                              object.anchor = row.text(3);
                              object.fileName = row.text(5);
                              object.link = row.text(6);
                              // An anchor row takes precedence and keeps no data even if png is
                              // filled. Otherwise a file name makes the row a file, and no file
                              // name makes it a picture.
                              if (!object.anchor.isEmpty()) {
                                  object.kind = EmbeddedObject::Kind::Anchor;
                                  return {};
                              }
                              object.kind = object.fileName.isEmpty() ? EmbeddedObject::Kind::Picture
                                                                      : EmbeddedObject::Kind::File;
                              object.data = row.blob(4);
                              return {};
                          });
    }

    Status readTables() {
        return eachObject("SELECT node_id, offset, justification, txt FROM grid",
                          [this](SqliteStatement& row, EmbeddedObject& object) -> Status {
                              object.kind = EmbeddedObject::Kind::Table;
                              // A grid whose XML fails to parse ends the whole read, not just this
                              // table.
                              auto rows = readTableXml(row.text(3), m_path);
                              if (!rows)
                                  return rows.error();
                              object.rows = std::move(*rows);
                              return {};
                          });
    }

    Status readCodeBoxes() {
        return eachObject("SELECT node_id, offset, justification, txt, syntax FROM codebox",
                          [](SqliteStatement& row, EmbeddedObject& object) -> Status {
                              object.kind = EmbeddedObject::Kind::CodeBox;
                              object.code = row.text(3);
                              object.syntax = row.text(4);
                              return {};
                          });
    }

    // The tree from children(node_id, father_id, sequence), father 0 being the top level. A
    // node is placed once; one that would close a loop, or that hangs below nothing reachable,
    // is left out.
    Status readChildren() {
        QHash<qint64, QList<qint64>> below;
        // Sorting by father and sequence keeps each father's children in their stored order, with
        // node_id breaking ties.
        KV_TRY(eachRow("SELECT node_id, father_id FROM children ORDER BY father_id, sequence, node_id",
                       [&below](SqliteStatement& row) -> Status {
                           below[row.int64(1)] << row.int64(0);
                           return {};
                       }));
        QSet<qint64> placed;
        // This is a depth-first walk from the top marker 0, and each id goes under the first
        // father processed that lists it.
        std::vector<std::pair<qint64, int>> pending{{0, -1}};  // father id, its index (-1: top)
        while (!pending.empty()) {
            const auto [father, fatherIndex] = pending.back();
            pending.pop_back();
            for (const qint64 id : below.value(father)) {
                const auto it = m_index.constFind(id);
                // For example, with rows (1, 0), (2, 1) and (1, 2), node 1 goes to the top and 2
                // goes under 1. Node 1 is then not put under 2 again.
                if (it == m_index.cend() || id == 0 || placed.contains(id))
                    continue;
                placed.insert(id);
                if (fatherIndex < 0)
                    m_tree.tops << *it;
                else
                    m_tree.nodes[std::size_t(fatherIndex)].children << *it;
                pending.emplace_back(id, *it);
            }
        }
        return {};
    }

    SqliteDatabase& m_db;
    QString m_path;
    Tree m_tree;
    QHash<qint64, int> m_index;
};

}  // namespace

Result<Tree> readCherryDatabase(const QString& path, const QString& shownPath) {
    SqliteDatabase db;
    // A failure to open is reported as a damaged file.
    if (auto opened = db.open(path, SqliteDatabase::Access::ReadOnly); !opened)
        return unreadable(shownPath, opened.error());
    // Anything that is not SQLite shows here, at the first read of the schema.
    auto tables = db.prepare(
        "SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name IN "
        "('node', 'children', 'image', 'grid', 'codebox')");
    // A prepare or step failure at this first read counts as a foreign file rather than a damaged
    // one.
    if (!tables)
        return foreign(shownPath);
    auto row = tables->step();
    if (!row || !*row)
        return foreign(shownPath);
    // All five tables must exist. For example, a file with only node and children counts 2 and is
    // foreign.
    if (tables->int64(0) != 5)
        return foreign(shownPath);
    Reader reader(db, shownPath);
    return reader.read();
}

}  // namespace kv::exchange::cherry
