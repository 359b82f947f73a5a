/*
 * Builds .ctd XML and .ctb SQLite files from one in-memory tree of CherryNode values, so that both
 * readers are tested on the same content. A test fills nodes with run and object, which share the
 * position counter that gives each object its character offset. cherryXml walks the tree
 * recursively into nested node elements. writeCherryDatabase creates the table layout and inserts
 * one row per node, child link and object inside a single transaction. tableXml and runsXml serve
 * both writers, so tables and rich text read the same in either form.
 */
#include "CherryFixture.h"

#include "store/SqliteDatabase.h"

#include <QBuffer>
#include <QImage>

namespace kv::test {
namespace {

// HTML escaping of &, <, > and double quotes lets names, cells and code sit inside attribute
// values and element text without ending them.
QString escaped(const QString& text) {
    return text.toHtmlEscaped();
}

QString tableXml(const QList<QStringList>& rows) {
    // The file keeps the header row last.
    QList<QStringList> stored = rows;
    // Moves the first row to the end, so rows {Head, r1, r2} are written as r1, r2, Head. An empty
    // list is left alone because takeFirst needs an element.
    if (!stored.isEmpty())
        stored.append(stored.takeFirst());
    // These col_min and col_max values match the 40 and 400 that insertNode writes into the grid
    // table.
    QString xml = QStringLiteral("<table col_min=\"40\" col_max=\"400\">");
    for (const QStringList& row : stored) {
        xml += QStringLiteral("<row>");
        for (const QString& cell : row)
            xml += QStringLiteral("<cell>%1</cell>").arg(escaped(cell));
        xml += QStringLiteral("</row>");
    }
    return xml + QStringLiteral("</table>");
}

// Every object carries its char_offset, which is how a reader places it in the node's text.
// Anchors have no body, while pictures and files carry their bytes as base64.
QString objectXml(const CherryObject& o) {
    const QString at = QStringLiteral("char_offset=\"%1\" justification=\"left\"").arg(o.offset);
    switch (o.kind) {
        case CherryObject::Anchor:
            return QStringLiteral("<encoded_png %1 anchor=\"%2\"/>").arg(at, escaped(o.anchor));
        case CherryObject::Picture:
            return QStringLiteral("<encoded_png %1 link=\"%2\">%3</encoded_png>")
                .arg(at, escaped(o.link), QString::fromLatin1(o.data.toBase64()));
        case CherryObject::File:
            return QStringLiteral("<encoded_png %1 filename=\"%2\" time=\"0\">%3</encoded_png>")
                .arg(at, escaped(o.fileName), QString::fromLatin1(o.data.toBase64()));
        case CherryObject::Table:
            // tableXml builds the element without a position, so the offset and justification are
            // spliced into its opening tag afterwards.
            return tableXml(o.rows).replace(QStringLiteral("<table "), QStringLiteral("<table %1 ").arg(at));
        case CherryObject::CodeBox:
            return QStringLiteral(
                       "<codebox %1 frame_width=\"500\" frame_height=\"100\" width_in_pixels=\"1\" "
                       "syntax_highlighting=\"%2\" highlight_brackets=\"1\" show_line_numbers=\"0\">%3"
                       "</codebox>")
                .arg(at, o.syntax, escaped(o.code));
    }
    // Reached only for a kind value outside the enum, which then adds nothing to the node.
    return {};
}

// Each run becomes one rich_text element. Its attribute string is pasted in unchanged, so it must
// already be well-formed XML attributes; an empty string gives a bare <rich_text >.
QString runsXml(const CherryNode& node) {
    QString xml;
    for (const auto& [text, attributes] : node.runs)
        xml += QStringLiteral("<rich_text %1>%2</rich_text>").arg(attributes, escaped(text));
    return xml;
}

// Appends one node element holding its runs, then its objects, then its children nested inside it,
// recursing depth first. Objects follow all of the text in the XML and rely on char_offset alone
// for their place.
void nodeXml(const CherryNode& node, QString& out) {
    out += QStringLiteral(
               "<node name=\"%1\" unique_id=\"%2\" prog_lang=\"%3\" tags=\"\" readonly=\"0\" "
               "custom_icon_id=\"0\" is_bold=\"0\" foreground=\"\" ts_creation=\"1700000000\" "
               "ts_lastsave=\"1700000000\">")
               .arg(escaped(node.name))
               .arg(node.id)
               .arg(node.syntax);
    out += runsXml(node);
    for (const CherryObject& object : node.objects)
        out += objectXml(object);
    for (const CherryNode& child : node.children)
        nodeXml(child, out);
    out += QStringLiteral("</node>\n");
}

// Inserts the node, then its link to its father with a one-based sequence, then its objects into
// the table for their kind, then its children, recursively. Every step is chained through ok &&,
// so the first failing statement skips the later ones and false comes back up the recursion.
bool insertNode(SqliteDatabase& db, const CherryNode& node, qint64 father, int sequence) {
    // Only custom-colors nodes keep formatting: their txt is an XML document of rich_text elements
    // and is_richtxt is 1. Any other syntax stores the runs' texts concatenated and drops the
    // attributes, as happens for the python node in richFixture.
    const bool rich = node.syntax == QLatin1String("custom-colors");
    QString text;
    if (rich) {
        text = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><node>") + runsXml(node) +
               QStringLiteral("</node>");
    } else {
        for (const auto& run : node.runs)
            text += run.first;
    }
    bool ok = db.run("INSERT INTO node VALUES (?1, ?2, ?3, ?4, '', 0, ?5, 0, 0, 0, 0, 1700000000, 1700000000)", node.id,
                     node.name, text, node.syntax, rich ? 1 : 0)
                  .ok() &&
              db.run("INSERT INTO children VALUES (?1, ?2, ?3)", node.id, father, sequence).ok();
    for (const CherryObject& o : node.objects) {
        switch (o.kind) {
            case CherryObject::Anchor:
            case CherryObject::Picture:
            case CherryObject::File: {
                // Anchors, pictures and files share one table. Each row binds every column,
                // leaving the columns that do not apply to its kind as empty strings or bytes.
                auto stmt = db.prepare("INSERT INTO image VALUES (?1, ?2, 'left', ?3, ?4, ?5, ?6, 0)");
                ok = ok && stmt.ok();
                if (stmt) {
                    stmt->bind(1, node.id).bind(2, o.offset).bind(3, o.anchor).bindBlob(4, o.data);
                    stmt->bind(5, o.fileName).bind(6, o.link);
                    ok = ok && stmt->run().ok();
                }
                break;
            }
            case CherryObject::Table:
                // Grid rows store the same table XML as the .ctd, with the header row last.
                ok = ok && db.run("INSERT INTO grid VALUES (?1, ?2, 'left', ?3, 40, 400)", node.id, o.offset,
                                  tableXml(o.rows))
                               .ok();
                break;
            case CherryObject::CodeBox:
                ok = ok && db.run("INSERT INTO codebox VALUES (?1, ?2, 'left', ?3, ?4, 500, 100, 1, 1, 0)", node.id,
                                  o.offset, o.code, o.syntax)
                               .ok();
                break;
        }
    }
    // Children get sequences 1, 2, … in list order, with this node as their father.
    for (int i = 0; i < node.children.size(); ++i)
        ok = ok && insertNode(db, node.children.at(i), node.id, i + 1);
    return ok;
}

}  // namespace

// Advances position by code points, not UTF-16 units: "a\U0001F600b" adds 3, not 4. This keeps
// offsets aligned with a reader that counts each character once.
CherryNode& CherryNode::run(const QString& text, const QString& attributes) {
    runs.append({text, attributes});
    position += text.toUcs4().size();
    return *this;
}

// Each object takes one character slot: it gets the current position, and the next run or object
// starts one later. In Child, "a\U0001F600b" leaves position at 3, so the anchor gets offset 3 and
// "c " starts at 4.
CherryNode& CherryNode::object(CherryObject o) {
    o.offset = position++;
    objects.append(std::move(o));
    return *this;
}

// Wraps every top node, in list order, in one cherrytree root element.
QString cherryXml(const QList<CherryNode>& tops) {
    QString xml = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<cherrytree>\n");
    for (const CherryNode& node : tops)
        nodeXml(node, xml);
    return xml + QStringLiteral("</cherrytree>\n");
}

bool writeCherryDatabase(const QString& path, const QList<CherryNode>& tops) {
    SqliteDatabase db;
    if (!db.open(path, SqliteDatabase::Access::ReadWriteCreate).ok())
        return false;
    // BEGIN is the last statement in this list, so every insert below runs in one transaction that
    // only the final COMMIT ends. The bookmark table stays empty.
    const char* schema[] = {
        "CREATE TABLE node (node_id INTEGER UNIQUE, name TEXT, txt TEXT, syntax TEXT, tags TEXT, is_ro INTEGER, "
        "is_richtxt INTEGER, has_codebox INTEGER, has_table INTEGER, has_image INTEGER, level INTEGER, "
        "ts_creation INTEGER, ts_lastsave INTEGER)",
        "CREATE TABLE codebox (node_id INTEGER, offset INTEGER, justification TEXT, txt TEXT, syntax TEXT, "
        "width INTEGER, height INTEGER, is_width_pix INTEGER, do_highl_bra INTEGER, do_show_linenum INTEGER)",
        "CREATE TABLE grid (node_id INTEGER, offset INTEGER, justification TEXT, txt TEXT, col_min INTEGER, "
        "col_max INTEGER)",
        "CREATE TABLE image (node_id INTEGER, offset INTEGER, justification TEXT, anchor TEXT, png BLOB, "
        "filename TEXT, link TEXT, time INTEGER)",
        "CREATE TABLE children (node_id INTEGER UNIQUE, father_id INTEGER, sequence INTEGER)",
        "CREATE TABLE bookmark (node_id INTEGER UNIQUE, sequence INTEGER)",
        "BEGIN"};
    for (const char* sql : schema)
        if (!db.exec(sql).ok())
            return false;
    // Top nodes get father 0 and sequences 1, 2, …; a failed insert returns false before COMMIT is
    // reached.
    for (int i = 0; i < tops.size(); ++i)
        if (!insertNode(db, tops.at(i), 0, i + 1))
            return false;
    return db.exec("COMMIT").ok();
}

// Encodes a solid-colour image of the given size as PNG bytes in memory. Tests compare these bytes
// with what lands in the attachment store.
QByteArray pngBytes(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(QColor(200, 30, 30));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Top, id 1, gets every kind of formatting and link, then all five objects one after another, then
// the run "end". The objects therefore sit together between the last newline and "end".
QList<CherryNode> richFixture() {
    CherryNode top;
    top.id = 1;
    top.name = QStringLiteral("Top");
    // The file link carries its path base64-encoded. "node 2 part2" points at Child's anchor,
    // while "node 99" names an id the tree does not have.
    top.run(QStringLiteral("Plain "))
        .run(QStringLiteral("bold"), QStringLiteral("weight=\"heavy\""))
        .run(QStringLiteral(" "))
        .run(QStringLiteral("slanted"), QStringLiteral("style=\"italic\" underline=\"single\""))
        .run(QStringLiteral("gone"), QStringLiteral("strikethrough=\"true\""))
        .run(QStringLiteral("\n"))
        .run(QStringLiteral("Heading"), QStringLiteral("scale=\"h1\" justification=\"center\""))
        .run(QStringLiteral("\n"))
        .run(QStringLiteral("colour"), QStringLiteral("foreground=\"#ff0000\" background=\"#0000ffff0000\""))
        .run(QStringLiteral(" "))
        .run(QStringLiteral("mono"), QStringLiteral("family=\"monospace\""))
        .run(QStringLiteral(" "))
        .run(QStringLiteral("high"), QStringLiteral("scale=\"sup\""))
        .run(QStringLiteral("\n"))
        .run(QStringLiteral("web"), QStringLiteral("link=\"webs https://example.org/a?b=1\""))
        .run(QStringLiteral(" "))
        .run(QStringLiteral("disk"),
             QStringLiteral("link=\"file %1\"").arg(QString::fromLatin1(QByteArray("/tmp/some file.txt").toBase64())))
        .run(QStringLiteral(" "))
        .run(QStringLiteral("to child"), QStringLiteral("link=\"node 2 part2\""))
        .run(QStringLiteral(" "))
        .run(QStringLiteral("dangling"), QStringLiteral("link=\"node 99\""))
        .run(QStringLiteral("\n"));
    CherryObject anchor;
    anchor.anchor = QStringLiteral("top");
    // The default kind is Anchor, so only the name needs setting.
    top.object(anchor);
    CherryObject picture;
    picture.kind = CherryObject::Picture;
    picture.data = pngBytes(4, 3);
    top.object(picture);
    CherryObject file;
    file.kind = CherryObject::File;
    file.fileName = QStringLiteral("notes.txt");
    file.data = QByteArray("attached bytes\n");
    top.object(file);
    CherryObject table;
    table.kind = CherryObject::Table;
    // Rows are given header first; both writers store the header last through tableXml.
    table.rows = {{QStringLiteral("Head A"), QStringLiteral("Head B")},
                  {QStringLiteral("r1a"), QStringLiteral("r1b")},
                  {QStringLiteral("r2a"), QStringLiteral("r2b")}};
    top.object(table);
    CherryObject code;
    code.kind = CherryObject::CodeBox;
    code.syntax = QStringLiteral("python");
    code.code = QStringLiteral("def f():\n    return 1");
    top.object(code);
    top.run(QStringLiteral("end"));

    CherryNode child;
    child.id = 2;
    child.name = QStringLiteral("Child");
    // The character beyond the Basic Multilingual Plane before the anchor tests how offsets are
    // counted.
    child.run(QStringLiteral("a\U0001F600b"));
    CherryObject part2;
    part2.anchor = QStringLiteral("part2");
    child.object(part2);
    child.run(QStringLiteral("c "));
    child.run(QStringLiteral("back"), QStringLiteral("link=\"node 1\""));

    CherryNode python;
    python.id = 3;
    python.name = QStringLiteral("Code");
    // A syntax other than custom-colors makes this a plain-text node in both forms.
    python.syntax = QStringLiteral("python");
    python.run(QStringLiteral("print('hi')\n"));

    // Child and Code become children of Top in this order. Copies are stored here, so later
    // changes to child or python would not show in the tree.
    top.children = {child, python};
    return {top};
}

}  // namespace kv::test
