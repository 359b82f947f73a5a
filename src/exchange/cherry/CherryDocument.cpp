/*
 * Turns one parsed CherryTree node into a QTextDocument. A plain-text or code node goes in as its
 * runs' text in one format. A rich-text node goes through Builder, which walks every run character
 * by character and counts positions the way EmbeddedObject::offset does. It inserts each embedded
 * object when the count reaches that object's offset, and any left over at the end. Node links are
 * resolved through the DocumentLinks callback, and pictures and files through the attachments
 * stored for them beforehand.
 */
#include "exchange/cherry/CherryDocument.h"

#include "editor/insert/InsertCommands.h"
#include "editor/note/LinkEditing.h"
#include "editor/note/LinkTargets.h"
#include "editor/note/NotePictures.h"
#include "editor/table/TableCommands.h"

#include <QColor>
#include <QFontDatabase>
#include <QSet>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextImageFormat>
#include <QTextTable>

namespace kv::exchange::cherry {
namespace {

QString monospaceFamily() {
    return QFontDatabase::systemFont(QFontDatabase::FixedFont).family();
}

// Anything other than center, right or fill, including an empty string, gives left. AlignAbsolute
// keeps left and right from being mirrored in right-to-left text.
Qt::Alignment alignmentOf(const QString& justification) {
    if (justification == QLatin1String("center"))
        return Qt::AlignHCenter;
    if (justification == QLatin1String("right"))
        return Qt::AlignRight | Qt::AlignAbsolute;
    if (justification == QLatin1String("fill"))
        return Qt::AlignJustify;
    return Qt::AlignLeft | Qt::AlignAbsolute;
}

// Heading sizes follow the note's own heading styles.
void applyScale(QTextCharFormat& format, const QString& scale) {
    // Built once. An unknown or empty scale changes nothing, h2 for example gives 16 points, and
    // sup and sub set vertical alignment without touching the size.
    static const QHash<QString, qreal> sizes{
        {QStringLiteral("h1"), 20}, {QStringLiteral("h2"), 16}, {QStringLiteral("h3"), 14},  {QStringLiteral("h4"), 13},
        {QStringLiteral("h5"), 12}, {QStringLiteral("h6"), 11}, {QStringLiteral("small"), 8}};
    if (scale == QLatin1String("sup"))
        format.setVerticalAlignment(QTextCharFormat::AlignSuperScript);
    else if (scale == QLatin1String("sub"))
        format.setVerticalAlignment(QTextCharFormat::AlignSubScript);
    else if (const auto it = sizes.constFind(scale); it != sizes.cend())
        format.setFontPointSize(*it);
}

// A path that "file" and "fold" links keep in base64.
QString decodedPath(const QString& encoded) {
    // Input that is not valid base64 makes the result test false and so gives an empty path, which
    // leaves the link without a target.
    auto bytes = QByteArray::fromBase64Encoding(encoded.trimmed().toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    return bytes ? QString::fromUtf8(*bytes) : QString();
}

// Builds one rich-text document through a single cursor that only moves forward. m_position is
// shared by all runs and objects, and m_nextObject marks the first object not yet inserted. Only
// that one object is ever compared with the position, so node.objects must already be in offset
// order, as sortObjects leaves them.
class Builder {
public:
    Builder(QTextDocument& doc, const Node& node, const DocumentLinks& links)
        : m_cursor(&doc), m_node(node), m_links(links) {}

    // m_position carries over from one run to the next, so an object whose offset falls on a run
    // boundary goes in before the first character of the following run.
    void build() {
        for (const TextRun& run : m_node.runs)
            addRun(run);
        // Objects placed beyond the end of the text follow it in their order.
        while (m_nextObject < m_node.objects.size())
            insertNextObject();
    }

private:
    // The link target of a run or picture, empty for none.
    QString targetOf(const QString& link) const {
        // An unset nodeTarget callback and a nullopt answer both give an empty target; "node 42
        // intro" asks for node 42 at anchor intro. A web link keeps the text after its prefix, and
        // a file or folder link gives its decoded path. Any other form gives empty, which callers
        // treat as no link.
        qint64 id = 0;
        QString anchor;
        if (parseNodeLink(link, id, anchor)) {
            const auto target = m_links.nodeTarget ? m_links.nodeTarget(id, anchor) : std::nullopt;
            return target.value_or(QString());
        }
        if (link.startsWith(QLatin1String("webs ")))
            return link.mid(5).trimmed();
        if (link.startsWith(QLatin1String("file ")) || link.startsWith(QLatin1String("fold ")))
            return decodedPath(link.mid(5));
        return {};
    }

    // Starts from an empty format, so nothing carries over from the previous run. The link format
    // is built on top of the run's own attributes. A colour string QColor cannot parse, such as an
    // empty one, is ignored.
    QTextCharFormat formatOf(const TextRun& run) const {
        QTextCharFormat format;
        if (run.bold)
            format.setFontWeight(QFont::Bold);
        if (run.italic)
            format.setFontItalic(true);
        if (run.underline)
            format.setFontUnderline(true);
        if (run.strike)
            format.setFontStrikeOut(true);
        if (run.monospace)
            format.setFontFamilies({monospaceFamily()});
        applyScale(format, run.scale);
        if (const QColor color = QColor::fromString(run.background); color.isValid())
            format.setBackground(color);
        if (!run.link.isEmpty()) {
            const QString target = targetOf(run.link);
            if (!target.isEmpty())
                format = editor::linkFormat(target, format);
        }
        // A colour of its own wins over the link's.
        if (const QColor color = QColor::fromString(run.foreground); color.isValid())
            format.setForeground(color);
        return format;
    }

    void addRun(const TextRun& run) {
        const QTextCharFormat format = formatOf(run);
        QSet<int> touched;  // the paragraphs this run has text in, for its justification
        QString pending;
        const auto flush = [&] {
            if (!pending.isEmpty()) {
                touched.insert(m_cursor.blockNumber());
                m_cursor.insertText(pending, format);
                pending.clear();
            }
        };
        const QString& text = run.text;
        for (qsizetype i = 0; i < text.size(); ++i) {
            // The check comes before each character. For the text ab, newline, cd with an object
            // at offset 3, the positions are a 0, b 1, newline 2, object 3, c 4 and d 5, so the
            // object starts the second paragraph. The inner loop takes every object now due, each
            // one moving the position on.
            if (nextObjectAt(m_position)) {
                flush();
                while (nextObjectAt(m_position))
                    insertNextObject();
            }
            const QChar c = text.at(i);
            // A carriage return is dropped without advancing the position, so it is not counted
            // among the source's characters.
            if (c == u'\r')
                continue;
            if (c == u'\n') {
                flush();
                touched.insert(m_cursor.blockNumber());
                // A new paragraph of its own: it must not inherit this one's justification.
                m_cursor.insertBlock(QTextBlockFormat(), format);
            } else {
                pending += c;
                // A pair of surrogates is one character of the source's counting.
                if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
                    pending += text.at(++i);
            }
            ++m_position;
        }
        flush();
        // Alignment is set after the text is in, on every paragraph recorded in touched, so a run
        // spanning several paragraphs aligns them all. An empty or left justification leaves the
        // blocks as they were made.
        if (!run.justification.isEmpty() && run.justification != QLatin1String("left")) {
            QTextDocument* doc = m_cursor.document();
            for (const int number : touched)
                alignBlock(doc->findBlockByNumber(number), run.justification);
        }
    }

    void alignBlock(const QTextBlock& block, const QString& justification) {
        if (!block.isValid())
            return;
        QTextCursor at(block);
        QTextBlockFormat format = at.blockFormat();
        format.setAlignment(alignmentOf(justification));
        at.setBlockFormat(format);
    }

    bool nextObjectAt(qint64 position) const {
        return m_nextObject < m_node.objects.size() && m_node.objects.at(m_nextObject).offset <= position;
    }

    // Each object takes one position of the source's counting.
    void insertNextObject() {
        // An object that shows nothing still advances both counters, so later offsets stay in
        // line. This covers an Other and a picture or file without a stored attachment.
        insertObject(m_nextObject, m_node.objects.at(m_nextObject));
        ++m_nextObject;
        ++m_position;
    }

    void insertObject(int index, const EmbeddedObject& object) {
        switch (object.kind) {
            case EmbeddedObject::Kind::Anchor:
                editor::InsertAnchor(m_cursor, object.anchor);
                break;
            case EmbeddedObject::Kind::Picture:
                insertPicture(index, object);
                break;
            case EmbeddedObject::Kind::File:
                insertFileLink(index);
                break;
            case EmbeddedObject::Kind::Table:
                insertTable(object);
                break;
            case EmbeddedObject::Kind::CodeBox:
                insertCodeBox(object);
                break;
            case EmbeddedObject::Kind::Other:
                break;
        }
    }

    void insertPicture(int index, const EmbeddedObject& object) {
        const auto stored = m_links.attachments.constFind(index);
        if (stored == m_links.attachments.cend())
            return;
        QTextImageFormat format;
        const QString name = stored->second;
        // Only the stored name's extension is passed on: picture(2).png gives .png, and a name
        // without a dot gives an empty extension.
        const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
        format.setName(editor::attachmentPictureName(stored->first, dot < 0 ? QString() : name.mid(dot)));
        if (const QString target = targetOf(object.link); !target.isEmpty()) {
            format.setAnchor(true);
            format.setAnchorHref(editor::storedLinkTarget(target));
        }
        m_cursor.insertImage(format);
        if (!object.justification.isEmpty() && object.justification != QLatin1String("left"))
            alignBlock(m_cursor.block(), object.justification);
    }

    // An attached file shows as a link to its attachment, titled with its name.
    void insertFileLink(int index) {
        const auto stored = m_links.attachments.constFind(index);
        if (stored == m_links.attachments.cend())
            return;
        // The format in use before the link is restored without its link, so whatever is written
        // next does not extend the link.
        const QTextCharFormat before = m_cursor.charFormat();
        m_cursor.insertText(stored->second,
                            editor::linkFormat(editor::attachLinkTarget(stored->first, stored->second)));
        m_cursor.setCharFormat(editor::withoutLink(before));
    }

    void insertTable(const EmbeddedObject& object) {
        // The table is as wide as its longest row. A shorter row leaves its last cells empty, so
        // rows of 3 and 2 cells give a 2 by 3 table.
        int columns = 0;
        for (const QStringList& row : object.rows)
            columns = std::max(columns, int(row.size()));
        const int rows = int(object.rows.size());
        // Zero rows or columns, or a table InsertTable does not make, takes the fallback below.
        // With zero rows, the fallback only adds an empty paragraph.
        QTextTable* table = rows > 0 && columns > 0 ? editor::InsertTable(m_cursor, rows, columns) : nullptr;
        if (!table) {
            // Beyond what a note's table holds: the rows as lines of tab-separated cells.
            for (const QStringList& row : object.rows) {
                m_cursor.insertBlock(QTextBlockFormat(), QTextCharFormat());
                m_cursor.insertText(row.join(QLatin1Char('\t')));
            }
            m_cursor.insertBlock(QTextBlockFormat(), QTextCharFormat());
            return;
        }
        QTextTableFormat format = table->format();
        format.setHeaderRowCount(1);
        if (!object.justification.isEmpty())
            format.setAlignment(alignmentOf(object.justification));
        table->setFormat(format);
        QTextCharFormat header;
        header.setFontWeight(QFont::Bold);
        for (int r = 0; r < rows; ++r) {
            const QStringList& cells = object.rows.at(r);
            for (int c = 0; c < cells.size(); ++c) {
                QTextCursor cell = table->cellAt(r, c).firstCursorPosition();
                const QStringList lines = QString(cells.at(c)).remove(u'\r').split(u'\n');
                for (int l = 0; l < lines.size(); ++l) {
                    if (l > 0)
                        cell.insertBlock();
                    cell.insertText(lines.at(l), r == 0 ? header : QTextCharFormat());
                }
            }
        }
        // Moving to the block after the table makes whatever follows go outside the table rather
        // than into its last cell.
        m_cursor = table->lastCursorPosition();
        m_cursor.movePosition(QTextCursor::NextBlock);
    }

    // A code box becomes paragraphs of monospace text on a grey ground that do not wrap.
    void insertCodeBox(const EmbeddedObject& object) {
        QTextBlockFormat block;
        block.setBackground(QColor(0xf2, 0xf2, 0xf2));
        block.setNonBreakableLines(true);
        QTextCharFormat chars;
        chars.setFontFamilies({monospaceFamily()});
        const QStringList lines = QString(object.code).remove(u'\r').split(u'\n');
        // A block length above 1 means the paragraph already has text, since the length counts the
        // block separator, so the box starts a new one. An empty paragraph is restyled in place
        // instead of leaving a blank line before the box.
        if (m_cursor.block().length() > 1)
            m_cursor.insertBlock(block, chars);
        else
            m_cursor.setBlockFormat(block);
        for (int l = 0; l < lines.size(); ++l) {
            if (l > 0)
                m_cursor.insertBlock(block, chars);
            m_cursor.insertText(lines.at(l), chars);
        }
        m_cursor.insertBlock(QTextBlockFormat(), QTextCharFormat());
    }

    QTextCursor m_cursor;
    const Node& m_node;
    const DocumentLinks& m_links;
    qint64 m_position = 0;  // in the source's counting: characters and objects
    int m_nextObject = 0;
};

}  // namespace

void buildCherryDocument(QTextDocument& doc, const Node& node, const DocumentLinks& links) {
    // Without rich text, the node's objects and links are not used. Every run goes in with one
    // format, monospace unless the syntax is plain-text, with carriage returns removed.
    if (!node.richText) {
        // A plain text or code node: its text whole, code in the monospace font.
        QTextCursor cursor(&doc);
        QTextCharFormat chars;
        if (node.syntax != QLatin1String("plain-text"))
            chars.setFontFamilies({monospaceFamily()});
        for (const TextRun& run : node.runs)
            cursor.insertText(QString(run.text).remove(u'\r'), chars);
        return;
    }
    Builder(doc, node, links).build();
}

bool hasNodeLinks(const Node& node) {
    // Only whether a link parses as a node link counts, not whether that node exists; the parsed
    // id and anchor are thrown away.
    qint64 id = 0;
    QString anchor;
    for (const TextRun& run : node.runs)
        if (parseNodeLink(run.link, id, anchor))
            return true;
    for (const EmbeddedObject& object : node.objects)
        if (parseNodeLink(object.link, id, anchor))
            return true;
    return false;
}

}  // namespace kv::exchange::cherry
