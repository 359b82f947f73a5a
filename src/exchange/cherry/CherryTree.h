#pragma once
// A CherryTree file read into memory, before anything of it reaches the knowledge base: its
// nodes in tree order with their text runs and the objects embedded in the text. Reading the
// whole source first lets a damaged file fail before the knowledge base is touched.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <vector>

namespace kv::exchange::cherry {

// One stretch of text with the attributes of its <rich_text> element, kept as written; the
// document builder decides what each means.
struct TextRun {
    QString text;
    bool bold = false;       // weight="heavy"
    bool italic = false;     // style="italic"
    bool underline = false;  // underline="single" (or any other kind)
    bool strike = false;     // strikethrough="true"
    bool monospace = false;  // family="monospace"
    QString scale;           // h1 ... h6, small, sup, sub
    QString foreground;      // "#rrggbb" or "#rrrrggggbbbb"
    QString background;
    QString justification;  // left, center, right, fill
    QString link;           // "webs URL", "file BASE64", "fold BASE64", "node ID[ ANCHOR]"
};

// An object anchored at one character position of the text. Each object takes one position,
// so the offsets count the objects before it as well as the characters.
struct EmbeddedObject {
    // Other: an element this reader does not know; it keeps its place in the counting and
    // shows nothing.
    enum class Kind { Picture, File, Anchor, Table, CodeBox, Other };
    Kind kind = Kind::Picture;
    qint64 offset = 0;
    QString justification;
    QByteArray data;          // Picture: PNG bytes; File: the file's bytes
    QString fileName;         // File
    QString anchor;           // Anchor: its name
    QString link;             // Picture: a link in the run form
    QList<QStringList> rows;  // Table: the header row first
    QString code;             // CodeBox
    QString syntax;           // CodeBox: the language name
};

struct Node {
    qint64 id = 0;  // unique_id / node_id, what "node ID" links name
    QString name;
    // "custom-colors" for rich text, "plain-text", or the language of a code node.
    QString syntax;
    bool richText = true;
    QList<TextRun> runs;            // a plain or code node has one run holding its whole text
    QList<EmbeddedObject> objects;  // in offset order
    double created = 0;             // seconds since 1970, 0 when unknown
    QList<int> children;            // indices into Tree::nodes, in display order

    // Text or objects worth a note of their own.
    bool hasContent() const;
};

struct Tree {
    std::vector<Node> nodes;
    QList<int> tops;  // indices of the top-level nodes, in display order
};

// Puts the node's objects in offset order, keeping the order of objects at one offset.
void sortObjects(Node& node);

// The node of a "node ID[ ANCHOR]" link: its id and anchor (empty without one); false for any
// other link.
bool parseNodeLink(const QString& link, qint64& id, QString& anchor);

}  // namespace kv::exchange::cherry
