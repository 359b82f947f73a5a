#include "exchange/cherry/CherryDatabase.h"

#include "exchange/cherry/CherryXml.h"
#include "store/SqliteDatabase.h"

#include <QHash>
#include <QSet>

namespace kv::exchange::cherry {
namespace {

Error foreign(const QString& path) {
    return makeError(NotAKnowledgeBase, QStringLiteral("%1 is not a CherryTree file.").arg(path)).withPath(path);
}

Error unreadable(const QString& path, const Error& cause) {
    Error error = makeError(Damaged, QStringLiteral("%1 is damaged: %2").arg(path, cause.message)).withPath(path);
    error.sqliteCode = cause.sqliteCode;
    return error;
}

class Reader {
public:
    Reader(SqliteDatabase& db, QString path) : m_db(db), m_path(std::move(path)) {}

    Result<Tree> read() {
        KV_TRY(readNodes());
        KV_TRY(readImages());
        KV_TRY(readTables());
        KV_TRY(readCodeBoxes());
        for (Node& node : m_tree.nodes)
            std::stable_sort(node.objects.begin(), node.objects.end(),
                             [](const EmbeddedObject& a, const EmbeddedObject& b) { return a.offset < b.offset; });
        KV_TRY(readChildren());
        return std::move(m_tree);
    }

private:
    Result<SqliteStatement> query(std::string_view sql) {
        auto stmt = m_db.prepare(sql);
        if (!stmt)
            return unreadable(m_path, stmt.error());
        return stmt;
    }
    Result<bool> step(SqliteStatement& stmt) {
        auto row = stmt.step();
        if (!row)
            return unreadable(m_path, row.error());
        return row;
    }
    Node* nodeOf(qint64 id) {
        const auto it = m_index.constFind(id);
        return it == m_index.cend() ? nullptr : &m_tree.nodes[std::size_t(*it)];
    }

    Status readNodes() {
        auto stmt = query("SELECT node_id, name, txt, syntax, is_richtxt, ts_creation FROM node ORDER BY node_id");
        if (!stmt)
            return stmt.error();
        for (;;) {
            auto row = step(*stmt);
            if (!row)
                return row.error();
            if (!*row)
                break;
            Node node;
            node.id = stmt->int64(0);
            if (m_index.contains(node.id))
                continue;
            node.name = stmt->text(1);
            node.syntax = stmt->text(3);
            // The low bit says rich text; newer files keep more flags above it.
            node.richText = (stmt->int64(4) & 1) != 0;
            node.created = stmt->real(5);
            const QString text = stmt->text(2);
            if (node.richText) {
                KV_TRY(readRichTextXml(text, node, m_path));
            } else {
                TextRun run;
                run.text = text;
                node.runs << run;
            }
            m_index.insert(node.id, int(m_tree.nodes.size()));
            m_tree.nodes.push_back(std::move(node));
        }
        return {};
    }

    Status readImages() {
        auto stmt = query("SELECT node_id, offset, justification, anchor, png, filename, link FROM image");
        if (!stmt)
            return stmt.error();
        for (;;) {
            auto row = step(*stmt);
            if (!row)
                return row.error();
            if (!*row)
                break;
            Node* node = nodeOf(stmt->int64(0));
            if (!node)
                continue;
            EmbeddedObject object;
            object.offset = stmt->int64(1);
            object.justification = stmt->text(2);
            object.anchor = stmt->text(3);
            object.fileName = stmt->text(5);
            object.link = stmt->text(6);
            if (!object.anchor.isEmpty()) {
                object.kind = EmbeddedObject::Kind::Anchor;
            } else {
                object.kind = object.fileName.isEmpty() ? EmbeddedObject::Kind::Picture : EmbeddedObject::Kind::File;
                object.data = stmt->blob(4);
            }
            node->objects << std::move(object);
        }
        return {};
    }

    Status readTables() {
        auto stmt = query("SELECT node_id, offset, justification, txt FROM grid");
        if (!stmt)
            return stmt.error();
        for (;;) {
            auto row = step(*stmt);
            if (!row)
                return row.error();
            if (!*row)
                break;
            Node* node = nodeOf(stmt->int64(0));
            if (!node)
                continue;
            EmbeddedObject object;
            object.kind = EmbeddedObject::Kind::Table;
            object.offset = stmt->int64(1);
            object.justification = stmt->text(2);
            auto rows = readTableXml(stmt->text(3), m_path);
            if (!rows)
                return rows.error();
            object.rows = std::move(*rows);
            node->objects << std::move(object);
        }
        return {};
    }

    Status readCodeBoxes() {
        auto stmt = query("SELECT node_id, offset, justification, txt, syntax FROM codebox");
        if (!stmt)
            return stmt.error();
        for (;;) {
            auto row = step(*stmt);
            if (!row)
                return row.error();
            if (!*row)
                break;
            Node* node = nodeOf(stmt->int64(0));
            if (!node)
                continue;
            EmbeddedObject object;
            object.kind = EmbeddedObject::Kind::CodeBox;
            object.offset = stmt->int64(1);
            object.justification = stmt->text(2);
            object.code = stmt->text(3);
            object.syntax = stmt->text(4);
            node->objects << std::move(object);
        }
        return {};
    }

    // The tree from children(node_id, father_id, sequence), father 0 being the top level. A
    // node is placed once; one that would close a loop, or that hangs below nothing reachable,
    // is left out.
    Status readChildren() {
        auto stmt = query("SELECT node_id, father_id FROM children ORDER BY father_id, sequence, node_id");
        if (!stmt)
            return stmt.error();
        QHash<qint64, QList<qint64>> below;
        for (;;) {
            auto row = step(*stmt);
            if (!row)
                return row.error();
            if (!*row)
                break;
            below[stmt->int64(1)] << stmt->int64(0);
        }
        QSet<qint64> placed;
        std::vector<std::pair<qint64, int>> pending{{0, -1}};  // father id, its index (-1: top)
        while (!pending.empty()) {
            const auto [father, fatherIndex] = pending.back();
            pending.pop_back();
            for (const qint64 id : below.value(father)) {
                const auto it = m_index.constFind(id);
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
    if (auto opened = db.open(path, SqliteDatabase::Access::ReadOnly); !opened)
        return unreadable(shownPath, opened.error());
    // Anything that is not SQLite shows here, at the first read of the schema.
    auto tables = db.prepare(
        "SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name IN "
        "('node', 'children', 'image', 'grid', 'codebox')");
    if (!tables)
        return foreign(shownPath);
    auto row = tables->step();
    if (!row || !*row)
        return foreign(shownPath);
    if (tables->int64(0) != 5)
        return foreign(shownPath);
    Reader reader(db, shownPath);
    return reader.read();
}

}  // namespace kv::exchange::cherry
