/*
 * Parses CherryTree XML into a flat Tree: nodes live in one vector and point to their children and
 * the tops by index. readCherryXml walks a whole file token by token, keeping a stack of the nodes
 * open around the reader. Every other element inside a node goes to readContentElement, which
 * turns rich text into runs and turns pictures, files, anchors, tables and code boxes into
 * embedded objects. The column readers for a .ctb reuse the same helpers on one fragment. Each
 * element helper consumes its element fully, so the walk always resumes after it.
 */
#include "exchange/cherry/CherryXml.h"

#include <QXmlStreamReader>

namespace kv::exchange::cherry {
namespace {

Error damaged(const QString& path, const QString& why) {
    return makeError(Damaged, QStringLiteral("%1 is damaged: %2").arg(path, why)).withPath(path);
}

Error xmlError(const QXmlStreamReader& xml, const QString& path) {
    return damaged(path, QStringLiteral("%1 (line %2)").arg(xml.errorString()).arg(xml.lineNumber()));
}

QString attribute(const QXmlStreamReader& xml, const char* name) {
    return xml.attributes().value(QLatin1String(name)).toString();
}

// Formatting comes only from attributes, and any underline value other than empty or "none" counts
// as underlined. The text keeps the characters of nested elements but drops their markup.
TextRun readRun(QXmlStreamReader& xml) {
    TextRun run;
    run.bold = attribute(xml, "weight") == QLatin1String("heavy");
    run.italic = attribute(xml, "style") == QLatin1String("italic");
    const QString underline = attribute(xml, "underline");
    run.underline = !underline.isEmpty() && underline != QLatin1String("none");
    run.strike = attribute(xml, "strikethrough") == QLatin1String("true");
    run.monospace = attribute(xml, "family") == QLatin1String("monospace");
    run.scale = attribute(xml, "scale");
    run.foreground = attribute(xml, "foreground");
    run.background = attribute(xml, "background");
    run.justification = attribute(xml, "justification");
    run.link = attribute(xml, "link");
    run.text = xml.readElementText(QXmlStreamReader::IncludeChildElements);
    return run;
}

// The rows of the <table> element the reader stands on. The file keeps the header row last.
QList<QStringList> readRows(QXmlStreamReader& xml) {
    QList<QStringList> rows;
    while (xml.readNextStartElement()) {
        if (xml.name() != QLatin1String("row")) {
            xml.skipCurrentElement();
            continue;
        }
        QStringList cells;
        while (xml.readNextStartElement()) {
            if (xml.name() == QLatin1String("cell"))
                cells << xml.readElementText(QXmlStreamReader::IncludeChildElements);
            else
                xml.skipCurrentElement();
        }
        rows << cells;
    }
    // Example: rows read as A, B, H become H, A, B. A single row is already the header and stays
    // where it is.
    if (rows.size() > 1)
        rows.prepend(rows.takeLast());
    return rows;
}

// An object of `kind` at the place the element the reader stands on gives.
EmbeddedObject objectAt(const QXmlStreamReader& xml, EmbeddedObject::Kind kind) {
    EmbeddedObject object;
    object.kind = kind;
    // A missing or non-numeric offset becomes 0.
    object.offset = attribute(xml, "char_offset").toLongLong();
    object.justification = attribute(xml, "justification");
    return object;
}

// One <encoded_png>: a picture, an attached file (with a file name) or an anchor (with a name).
Result<EmbeddedObject> readEncodedPng(QXmlStreamReader& xml, const QString& path) {
    EmbeddedObject object = objectAt(xml, EmbeddedObject::Kind::Picture);
    object.anchor = attribute(xml, "anchor");
    object.fileName = attribute(xml, "filename");
    object.link = attribute(xml, "link");
    // The text is read before the kind is settled, so the reader ends past the element in every
    // case, anchors included.
    const QString text = xml.readElementText(QXmlStreamReader::IncludeChildElements);
    // An anchor keeps no data, so its text is never decoded.
    if (!object.anchor.isEmpty()) {
        object.kind = EmbeddedObject::Kind::Anchor;
        return object;
    }
    object.kind = object.fileName.isEmpty() ? EmbeddedObject::Kind::Picture : EmbeddedObject::Kind::File;
    // Decoding aborts on the first invalid character instead of skipping it, so one corrupted blob
    // fails the whole read with Damaged.
    auto decoded = QByteArray::fromBase64Encoding(text.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return damaged(
            path, QStringLiteral("an embedded picture or file is not valid base64 (line %1)").arg(xml.lineNumber()));
    object.data = std::move(*decoded);
    return object;
}

EmbeddedObject readCodeBox(QXmlStreamReader& xml) {
    EmbeddedObject object = objectAt(xml, EmbeddedObject::Kind::CodeBox);
    object.syntax = attribute(xml, "syntax_highlighting");
    object.code = xml.readElementText(QXmlStreamReader::IncludeChildElements);
    return object;
}

EmbeddedObject readTable(QXmlStreamReader& xml) {
    EmbeddedObject object = objectAt(xml, EmbeddedObject::Kind::Table);
    object.rows = readRows(xml);
    return object;
}

// A child element of a node: what belongs to its content joins it, anything else is skipped.
Status readContentElement(QXmlStreamReader& xml, Node& node, const QString& path) {
    const auto name = xml.name();
    if (name == QLatin1String("rich_text")) {
        node.runs << readRun(xml);
    } else if (name == QLatin1String("encoded_png")) {
        auto object = readEncodedPng(xml, path);
        if (!object)
            return object.error();
        node.objects << std::move(*object);
    } else if (name == QLatin1String("table")) {
        node.objects << readTable(xml);
    } else if (name == QLatin1String("codebox")) {
        node.objects << readCodeBox(xml);
    } else {
        // An unknown element that carries a char_offset still leaves an Other object at that place
        // in the text. Without the attribute it leaves nothing.
        if (xml.attributes().hasAttribute(QLatin1String("char_offset")))
            node.objects << objectAt(xml, EmbeddedObject::Kind::Other);
        xml.skipCurrentElement();
    }
    return {};
}

}  // namespace

Result<Tree> readCherryXml(const QByteArray& bytes, const QString& path) {
    QXmlStreamReader xml(bytes);
    // No start element at all: a parse error means another format, while no error means the input
    // is empty.
    if (!xml.readNextStartElement()) {
        if (xml.hasError())
            return makeError(NotAKnowledgeBase, QStringLiteral("%1 is not a CherryTree file.").arg(path))
                .withPath(path);
        return makeError(NotAKnowledgeBase, QStringLiteral("%1 is empty.").arg(path)).withPath(path);
    }
    if (xml.name() != QLatin1String("cherrytree"))
        return makeError(NotAKnowledgeBase, QStringLiteral("%1 is not a CherryTree file.").arg(path)).withPath(path);

    Tree tree;
    // The nodes open around the reader, innermost last; a stack, so any depth is fine.
    std::vector<int> open;
    while (!xml.atEnd()) {
        const QXmlStreamReader::TokenType token = xml.readNext();
        if (token == QXmlStreamReader::EndElement) {
            // A </node> closes the innermost open node, whose objects are sorted only now that all
            // its content is in. An end tag with no node open is ignored.
            if (xml.name() == QLatin1String("node") && !open.empty()) {
                sortObjects(tree.nodes[std::size_t(open.back())]);
                open.pop_back();
            }
            continue;
        }
        if (token != QXmlStreamReader::StartElement)
            continue;
        if (xml.name() == QLatin1String("node")) {
            Node node;
            node.id = attribute(xml, "unique_id").toLongLong();
            node.name = attribute(xml, "name");
            node.syntax = attribute(xml, "prog_lang");
            node.richText = node.syntax.isEmpty() || node.syntax == QLatin1String("custom-colors");
            node.created = attribute(xml, "ts_creation").toDouble();
            // The index is taken before the push, so it is the new node's position in tree.nodes.
            // A child's index is therefore always larger than its parent's.
            const int index = int(tree.nodes.size());
            tree.nodes.push_back(std::move(node));
            // Example: <cherrytree><node A><node B/></node><node C/> gives tops 0 and 2, with B
            // (index 1) among A's children.
            if (open.empty())
                tree.tops << index;
            else
                tree.nodes[std::size_t(open.back())].children << index;
            open.push_back(index);
            continue;
        }
        if (open.empty()) {
            xml.skipCurrentElement();  // bookmarks and anything else outside the nodes
            continue;
        }
        KV_TRY(readContentElement(xml, tree.nodes[std::size_t(open.back())], path));
    }
    // Reader errors met during the walk, such as a truncated file or a stray closing tag, end up
    // here as Damaged with their line number.
    if (xml.hasError())
        return xmlError(xml, path);
    return tree;
}

Status readRichTextXml(const QString& text, Node& node, const QString& path) {
    QXmlStreamReader xml(text);
    // An empty fragment is not an error and leaves the node unchanged. The root wrapper itself
    // adds nothing; only its child elements are read.
    if (!xml.readNextStartElement())
        return xml.hasError() ? Status(xmlError(xml, path)) : Status();
    while (xml.readNextStartElement())
        KV_TRY(readContentElement(xml, node, path));
    if (xml.hasError())
        return xmlError(xml, path);
    return {};
}

Result<QList<QStringList>> readTableXml(const QString& text, const QString& path) {
    QXmlStreamReader xml(text);
    // A fragment whose root is not <table> counts as Damaged, not as another format.
    if (!xml.readNextStartElement() || xml.name() != QLatin1String("table"))
        return damaged(path, QStringLiteral("a table is not readable"));
    QList<QStringList> rows = readRows(xml);
    if (xml.hasError())
        return xmlError(xml, path);
    return rows;
}

}  // namespace kv::exchange::cherry
