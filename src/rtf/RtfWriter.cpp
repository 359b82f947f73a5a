/*
 * Writes a QTextDocument as RTF, with optional header and footer HTML and page settings. run()
 * first collects font families and lists. It then writes the body, and after it the header and
 * footer parts, into separate buffers, because writing them adds colours, fonts and lists. Only
 * then are the font, colour and list tables written and the pieces joined in RTF order. writeFrame
 * walks frames, handing tables to writeTable and paragraphs to writeBlock; writeBlock writes the
 * paragraph properties, the list marker and the runs, with their character formats, links,
 * bookmarks and pictures. m_current names the document being written, for default fonts, resources
 * and block lookup.
 */
#include "rtf/RtfWriter.h"

#include "rtf/RtfLists.h"

#include <QBuffer>
#include <QImage>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextList>
#include <QTextTable>

#include <memory>

namespace kv::rtf {
namespace {

// The text width tables share out when their columns have no fixed width: A4 less 2 cm margins.
constexpr int kDefaultTextWidth = 9638;

// The first listed family wins; a format without one takes the document's default family.
QString familyOf(const QTextCharFormat& format, const QTextDocument& document) {
    const QStringList families = format.fontFamilies().toStringList();
    if (!families.isEmpty() && !families.first().isEmpty())
        return families.first();
    return document.defaultFont().family();
}

// Backslash, braces, tab, line separator, no-break space, soft hyphen and non-breaking hyphen
// become RTF control symbols or words, and other printable ASCII passes unchanged. Control
// characters other than tab, and DEL, are left out.
void appendEscaped(QByteArray& out, const QString& text) {
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        switch (u) {
            case '\\':
                out += "\\\\";
                continue;
            case '{':
                out += "\\{";
                continue;
            case '}':
                out += "\\}";
                continue;
            case '\t':
                out += "\\tab ";
                continue;
            case 0x2028:
                out += "\\line ";
                continue;
            case 0x00A0:
                out += "\\~";
                continue;
            case 0x00AD:
                out += "\\-";
                continue;
            case 0x2011:
                out += "\\_";
                continue;
            case 0xFFFC:
                continue;  // an object without a picture
            default:
                break;
        }
        if (u >= 0x20 && u < 0x7F) {
            out += char(u);
        } else if (u >= 0x80) {
            out += "\\u" + QByteArray::number(u > 32767 ? int(u) - 65536 : int(u)) + "?";
        }
    }
}

class Writer {
public:
    // m_options is held by reference and must outlive the writer.
    Writer(const QTextDocument& document, const RtfWriteOptions& options) : m_document(document), m_options(options) {}
    QByteArray run();

private:
    void collect(const QTextDocument& document);
    int fontIndex(const QString& family);
    int colorIndex(const QColor& color);
    void writeHeaderTables();
    void writeFrame(const QTextFrame* frame, bool inTable);
    void writeTable(const QTextTable* table);
    void writeBlock(const QTextBlock& block, bool inTable, const char* end);
    void writeParagraphFormat(const QTextBlock& block);
    void writeRuns(const QTextBlock& block);
    void writeCharFormat(const QTextCharFormat& format);
    void writePicture(const QTextImageFormat& format);
    void writePart(const char* word, const QString& html);

    const QTextDocument& m_document;
    // The document whose blocks are being written: the body, or a header or footer part.
    const QTextDocument* m_current = nullptr;
    const RtfWriteOptions& m_options;
    // A family's position in m_fonts is its \f number.
    QStringList m_fonts;
    // Entry i is written as colour i + 1 in the colour table.
    QList<QColor> m_colors;
    QList<const QTextList*> m_lists;
    QList<QTextListFormat> m_listFormats;  // kept apart: header and footer lists die with their document
    QByteArray m_out;
};

// Indices follow first use. collect adds the document's default family before anything else, which
// \deff0 in run() relies on.
int Writer::fontIndex(const QString& family) {
    qsizetype i = m_fonts.indexOf(family);
    if (i < 0) {
        m_fonts.append(family);
        i = m_fonts.size() - 1;
    }
    return int(i);
}

// Colours are matched on rgb(), which leaves out alpha, so one colour at two opacities shares an
// entry. Entry 0 is the empty automatic entry, so the first colour added gets index 1.
int Writer::colorIndex(const QColor& color) {
    const QColor opaque = color.toRgb();
    for (qsizetype i = 0; i < m_colors.size(); ++i) {
        if (m_colors.at(i).rgb() == opaque.rgb())
            return int(i) + 1;  // entry 0 is "automatic"
    }
    m_colors.append(opaque);
    return int(m_colors.size());
}

// Lists are recorded in the order their first block appears; their position plus one becomes their
// \ls and \listid number.
void Writer::collect(const QTextDocument& document) {
    fontIndex(document.defaultFont().family());
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        if (QTextList* list = block.textList(); list && !m_lists.contains(list)) {
            m_lists.append(list);
            m_listFormats.append(list->format());
        }
        for (auto it = block.begin(); !it.atEnd(); ++it)
            fontIndex(familyOf(it.fragment().charFormat(), document));
    }
}

QByteArray Writer::run() {
    collect(m_document);
    std::unique_ptr<QTextDocument> header, footer;
    m_out.reserve(64 * 1024);
    // The body goes first into its own buffer: colours are gathered while writing.
    m_current = &m_document;
    writeFrame(m_document.rootFrame(), false);
    QByteArray body;
    body.swap(m_out);
    // Header and footer are written after the body, so their lists come after the body's in
    // m_lists, and their colours and fonts still reach the tables written next.
    for (auto [word, html] : {std::pair{"header", &m_options.headerHtml}, std::pair{"footer", &m_options.footerHtml}}) {
        if (!html->isEmpty())
            writePart(word, *html);
    }
    QByteArray parts;
    parts.swap(m_out);

    m_out = "{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1\n";
    writeHeaderTables();
    // Page values are written as RtfPage holds them, with no conversion.
    if (m_options.page) {
        const RtfPage& p = *m_options.page;
        m_out += "\\paperw" + QByteArray::number(p.paperWidth) + "\\paperh" + QByteArray::number(p.paperHeight) +
                 "\\margl" + QByteArray::number(p.marginLeft) + "\\margr" + QByteArray::number(p.marginRight) +
                 "\\margt" + QByteArray::number(p.marginTop) + "\\margb" + QByteArray::number(p.marginBottom) +
                 (p.landscape ? "\\landscape" : "") + "\n";
    }
    // The final order is prolog, tables, page, header and footer, then body.
    m_out += parts;
    m_out += body;
    m_out += "}\n";
    return std::move(m_out);
}

// The HTML is loaded into a temporary document with the body's default font. Its fonts and lists
// are collected before it is written, so the tables include them.
void Writer::writePart(const char* word, const QString& html) {
    QTextDocument part;
    part.setDefaultFont(m_document.defaultFont());
    part.setHtml(html);
    // listsBefore marks where this part's lists begin in m_lists.
    const qsizetype listsBefore = m_lists.size();
    collect(part);
    m_out += "{\\";
    m_out += word;
    m_out += ' ';
    m_current = &part;
    writeFrame(part.rootFrame(), false);
    m_current = &m_document;
    m_out += "}\n";
    for (qsizetype i = listsBefore; i < m_lists.size(); ++i)
        m_lists[i] = nullptr;  // the part's lists end with it; their formats stay for the list table
}

// Font entries carry \fnil and \fcharset0 only. Family names go through the same escaping as body
// text.
void Writer::writeHeaderTables() {
    m_out += "{\\fonttbl";
    for (qsizetype i = 0; i < m_fonts.size(); ++i) {
        m_out += "{\\f" + QByteArray::number(i) + "\\fnil\\fcharset0 ";
        appendEscaped(m_out, m_fonts.at(i));
        m_out += ";}";
    }
    m_out += "}\n{\\colortbl;";
    for (const QColor& c : m_colors)
        m_out += "\\red" + QByteArray::number(c.red()) + "\\green" + QByteArray::number(c.green()) + "\\blue" +
                 QByteArray::number(c.blue()) + ";";
    m_out += "}\n";
    if (m_listFormats.isEmpty())
        return;
    // Each collected list becomes a \list with nine levels that share its numbering style and
    // start number; \listid and the \ls of its override are both its position plus one.
    m_out += "{\\*\\listtable";
    for (qsizetype i = 0; i < m_listFormats.size(); ++i) {
        const QTextListFormat& format = m_listFormats.at(i);
        const int nfc = RtfLists::numberingOf(format.style());
        m_out += "{\\list\\listtemplateid" + QByteArray::number(i + 1) + "\\listsimple0";
        for (int level = 0; level < 9; ++level) {
            m_out += "{\\listlevel\\levelnfc" + QByteArray::number(nfc) + "\\levelnfcn" + QByteArray::number(nfc) +
                     "\\leveljc0\\levelfollow0\\levelstartat" +
                     QByteArray::number(format.hasProperty(kListStartProperty) ? format.intProperty(kListStartProperty)
                                                                               : 1) +
                     "{\\leveltext";
            // Numbering 23 is written as a bullet: the level text is one character, chosen from
            // the list style, with no level numbers.
            if (nfc == 23) {
                const int bullet = format.style() == QTextListFormat::ListCircle   ? 0x25E6
                                   : format.style() == QTextListFormat::ListSquare ? 0x25AA
                                                                                   : 0x2022;
                m_out += "\\'01\\u" + QByteArray::number(bullet) + "?;}{\\levelnumbers;}";
            } else {
                // Numbered levels use a two-character level text, the placeholder for this level's
                // number followed by a dot, with the number at offset 1.
                m_out += "\\'02\\'0" + QByteArray::number(level) + ".;}{\\levelnumbers\\'01;}";
            }
            // Each level hangs 360 twips and is indented 720 twips more than the one above: level
            // 0 at 720, level 8 at 6480.
            m_out += "\\fi-360\\li" + QByteArray::number(720 * (level + 1)) + "}";
        }
        m_out += "\\listid" + QByteArray::number(i + 1) + "}";
    }
    m_out += "}\n{\\*\\listoverridetable";
    for (qsizetype i = 0; i < m_listFormats.size(); ++i)
        m_out += "{\\listoverride\\listid" + QByteArray::number(i + 1) + "\\listoverridecount0\\ls" +
                 QByteArray::number(i + 1) + "}";
    m_out += "}\n";
}

// Walks the frame in document order. Child frames recurse, tables go to writeTable, and each block
// of the frame ends with \par.
void Writer::writeFrame(const QTextFrame* frame, bool inTable) {
    for (auto it = frame->begin(); !it.atEnd(); ++it) {
        if (const QTextFrame* child = it.currentFrame()) {
            const auto* table = qobject_cast<const QTextTable*>(child);
            if (table && !inTable)
                writeTable(table);
            else
                writeFrame(child, inTable);  // a table inside a cell is written flat
        } else {
            writeBlock(it.currentBlock(), inTable, "\\par");
        }
    }
}

void Writer::writeTable(const QTextTable* table) {
    const QTextTableFormat format = table->format();
    const int columns = table->columns();
    // Column widths in twips: fixed ones as they are, percentages of the text width, the rest
    // share what is left.
    QList<int> widths(columns, 0);
    // Example with no fixed widths: two columns, one at 25% and one variable, give 2409 twips for
    // the first and (9638 - 2409) / 1 = 7229 for the second. Every column gets at least 30 twips,
    // and each variable one at least 300.
    const QList<QTextLength> constraints = format.columnWidthConstraints();
    int fixed = 0, open = 0;
    for (int c = 0; c < columns; ++c) {
        const QTextLength length = c < constraints.size() ? constraints.at(c) : QTextLength();
        if (length.type() == QTextLength::FixedLength)
            widths[c] = std::max(pixelsToTwips(length.rawValue()), 30);
        else if (length.type() == QTextLength::PercentageLength)
            widths[c] = std::max(int(kDefaultTextWidth * length.rawValue() / 100.0), 30);
        else
            ++open;
        fixed += widths[c];
    }
    for (int c = 0; c < columns; ++c) {
        if (widths[c] == 0)
            widths[c] = std::max((kDefaultTextWidth - fixed) / std::max(open, 1), 300);
    }
    // The table border is the width of every cell side that has none of its own; with no table
    // border, such sides are not written.
    const int border = format.border() > 0 ? std::max(pixelsToTwips(format.border()), 1) : 0;
    const QByteArray left = "\\trleft" + QByteArray::number(pixelsToTwips(format.leftMargin()));
    // Each row repeats the full definition, since every \trowd starts a row's properties afresh.
    for (int r = 0; r < table->rows(); ++r) {
        m_out += "\\trowd\\trgaph108" + left;
        int right = 0;
        for (int c = 0; c < columns; ++c) {
            const QTextTableCell cell = table->cellAt(r, c);
            // For a covered cell, cellAt returns the spanning cell, whose row or column differs
            // from r or c: that marks \clvmrg or \clmrg. At the spanning cell's own position a
            // span above 1 marks \clvmgf or \clmgf.
            if (cell.row() != r)
                m_out += "\\clvmrg";
            else if (cell.rowSpan() > 1)
                m_out += "\\clvmgf";
            if (cell.column() != c)
                m_out += "\\clmrg";
            else if (cell.columnSpan() > 1)
                m_out += "\\clmgf";
            const QTextTableCellFormat cf = cell.format().toTableCellFormat();
            if (cf.verticalAlignment() == QTextCharFormat::AlignMiddle)
                m_out += "\\clvertalc";
            else if (cf.verticalAlignment() == QTextCharFormat::AlignBottom)
                m_out += "\\clvertalb";
            struct Side {
                const char* word;
                QTextFormat::Property width, brush;
            };
            for (const Side& side :
                 {Side{"\\clbrdrt", QTextFormat::TableCellTopBorder, QTextFormat::TableCellTopBorderBrush},
                  Side{"\\clbrdrl", QTextFormat::TableCellLeftBorder, QTextFormat::TableCellLeftBorderBrush},
                  Side{"\\clbrdrb", QTextFormat::TableCellBottomBorder, QTextFormat::TableCellBottomBorderBrush},
                  Side{"\\clbrdrr", QTextFormat::TableCellRightBorder, QTextFormat::TableCellRightBorderBrush}}) {
                // Widths are clamped to 1..75 twips. Black borders leave out \brdrcf, so their
                // colour stays automatic.
                const bool own = cf.hasProperty(side.width);
                const int width = own ? pixelsToTwips(cf.doubleProperty(side.width)) : border;
                if (width <= 0)
                    continue;
                m_out += side.word;
                m_out += "\\brdrs\\brdrw" + QByteArray::number(std::clamp(width, 1, 75));
                const QBrush brush = own ? cf.brushProperty(side.brush) : format.borderBrush();
                if (brush.style() != Qt::NoBrush && brush.color() != Qt::black)
                    m_out += "\\brdrcf" + QByteArray::number(colorIndex(brush.color()));
            }
            if (cf.background().style() != Qt::NoBrush)
                m_out += "\\clcbpat" + QByteArray::number(colorIndex(cf.background().color()));
            // \cellx counts from the row's left edge, so the column widths are summed.
            right += widths[c];
            m_out += "\\cellx" + QByteArray::number(right);
        }
        m_out += "\n";
        for (int c = 0; c < columns; ++c) {
            const QTextTableCell cell = table->cellAt(r, c);
            // Covered cells still get an empty \cell, so each row has one cell mark per \cellx.
            if (cell.row() != r || cell.column() != c) {
                m_out += "\\pard\\intbl\\cell\n";
                continue;
            }
            // Every block ends with \par except the cell's last, which ends with \cell.
            QList<QTextBlock> blocks;
            // Blocks of a frame nested in the cell are found by position in m_current and written
            // flat, as ordinary paragraphs of the cell.
            for (auto it = cell.begin(); !it.atEnd(); ++it) {
                if (const QTextFrame* child = it.currentFrame()) {
                    for (QTextBlock b = m_current->findBlock(child->firstPosition());
                         b.isValid() && b.position() < child->lastPosition(); b = b.next())
                        blocks.append(b);
                } else {
                    blocks.append(it.currentBlock());
                }
            }
            for (qsizetype i = 0; i < blocks.size(); ++i)
                writeBlock(blocks.at(i), true, i + 1 == blocks.size() ? "\\cell" : "\\par");
            // A cell with no blocks still needs its own paragraph and \cell.
            if (blocks.isEmpty())
                m_out += "\\pard\\intbl\\cell\n";
        }
        m_out += "\\row\n";
    }
}

// Each paragraph starts with \pard so no properties carry over from the previous one; inside a
// table \intbl follows.
void Writer::writeBlock(const QTextBlock& block, bool inTable, const char* end) {
    m_out += "\\pard";
    if (inTable)
        m_out += "\\intbl";
    writeParagraphFormat(block);
    if (const QTextList* list = block.textList()) {
        // Readers without lists show the number or bullet from \listtext.
        const QTextListFormat lf = list->format();
        const int nfc = RtfLists::numberingOf(lf.style());
        m_out += "{\\listtext ";
        // Bullet lists show a bullet in \listtext, and numbered ones show the item text Qt
        // computes for this block, such as 3., followed by a tab.
        if (nfc == 23)
            appendEscaped(m_out, QString(QChar(0x2022)));
        else
            appendEscaped(m_out, list->itemText(block));
        m_out += "\\tab}";
    }
    writeRuns(block);
    m_out += end;
    m_out += '\n';
}

void Writer::writeParagraphFormat(const QTextBlock& block) {
    const QTextBlockFormat f = block.blockFormat();
    QByteArray& o = m_out;
    // Only an explicit alignment is written, and left needs no word after \pard. A trailing
    // alignment that is not absolute is written as right.
    if (f.hasProperty(QTextFormat::BlockAlignment)) {
        const Qt::Alignment a = f.alignment() & Qt::AlignHorizontal_Mask;
        if (a & Qt::AlignHCenter)
            o += "\\qc";
        else if (a & Qt::AlignJustify)
            o += "\\qj";
        else if ((a & Qt::AlignRight) || ((a & Qt::AlignTrailing) && !(a & Qt::AlignAbsolute)))
            o += "\\qr";
    }
    if (f.layoutDirection() == Qt::RightToLeft)
        o += "\\rtlpar";
    if (const QTextList* list = block.textList()) {
        // The list indent, held to 1..9, becomes \ilvl 0..8, matching the nine levels each list
        // defines.
        const int indent = std::clamp(list->format().indent(), 1, 9);
        o += "\\ls" + QByteArray::number(m_lists.indexOf(list) + 1) + "\\ilvl" + QByteArray::number(indent - 1);
    }
    // Pixel lengths are written in twips, and zero lengths not at all.
    auto length = [&o](const char* word, qreal pixels) {
        if (pixels != 0)
            o += word + QByteArray::number(pixelsToTwips(pixels));
    };
    // Each step of Qt's indent is counted as 40 pixels and added to the left margin.
    length("\\li", f.leftMargin() + f.indent() * 40.0);
    length("\\ri", f.rightMargin());
    length("\\fi", f.textIndent());
    length("\\sb", f.topMargin());
    length("\\sa", f.bottomMargin());
    // Proportional heights scale to 240 per single line, so 150% gives \sl360\slmult1. A negative
    // \sl with \slmult0 sets exactly that height; a positive one sets at least that height.
    switch (f.lineHeightType()) {
        case QTextBlockFormat::ProportionalHeight:
            o += "\\sl" + QByteArray::number(qRound(f.lineHeight() * 240 / 100)) + "\\slmult1";
            break;
        case QTextBlockFormat::FixedHeight:
            o += "\\sl-" + QByteArray::number(pixelsToTwips(f.lineHeight())) + "\\slmult0";
            break;
        case QTextBlockFormat::MinimumHeight:
            o += "\\sl" + QByteArray::number(pixelsToTwips(f.lineHeight())) + "\\slmult0";
            break;
        default:
            break;
    }
    // Left tabs need no kind word; each other tab's kind comes before its \tx position.
    for (const QTextOption::Tab& tab : f.tabPositions()) {
        if (tab.type == QTextOption::RightTab)
            o += "\\tqr";
        else if (tab.type == QTextOption::CenterTab)
            o += "\\tqc";
        else if (tab.type == QTextOption::DelimiterTab)
            o += "\\tqdec";
        o += "\\tx" + QByteArray::number(pixelsToTwips(tab.position));
    }
    if (f.nonBreakableLines())
        o += "\\keep";
    if (f.boolProperty(kKeepWithNextProperty))
        o += "\\keepn";
    if (f.pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore)
        o += "\\pagebb";
    if (f.background().style() != Qt::NoBrush)
        o += "\\cbpat" + QByteArray::number(colorIndex(f.background().color()));
    // kBorderSidesProperty is a bit set: 1 left, 2 top, 4 right, 8 bottom. Each side that is set
    // gets the same style, a width held to 1..75 twips, and the colour when one is stored.
    if (const int sides = f.intProperty(kBorderSidesProperty); sides != 0) {
        QByteArray style =
            "\\brdrs\\brdrw" + QByteArray::number(std::clamp(f.intProperty(kBorderWidthProperty), 1, 75));
        if (f.hasProperty(kBorderColorProperty))
            style += "\\brdrcf" + QByteArray::number(colorIndex(f.colorProperty(kBorderColorProperty)));
        for (auto [bit, word] :
             {std::pair{2, "\\brdrt"}, std::pair{1, "\\brdrl"}, std::pair{8, "\\brdrb"}, std::pair{4, "\\brdrr"}}) {
            if (sides & bit)
                o += word + style;
        }
    }
    // The space ends the last control word, so the text that follows cannot run into it.
    o += ' ';
}

// A hyperlink is written as a HYPERLINK field whose result group stays open across consecutive
// fragments with the same href. openLink is null when no field is open, and closeLink writes the
// two closing braces.
void Writer::writeRuns(const QTextBlock& block) {
    QString openLink;
    auto closeLink = [&] {
        if (!openLink.isNull())
            m_out += "}}";
        openLink = QString();
    };
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        const QTextCharFormat format = fragment.charFormat();
        // A format that is not an anchor counts as no link, even if it carries an href.
        const QString href = format.isAnchor() ? format.anchorHref() : QString();
        if (href != openLink || (href.isEmpty() && !openLink.isNull()))
            closeLink();
        // Each anchor name becomes an empty bookmark, started and ended at the fragment's
        // beginning.
        for (const QString& name : format.anchorNames()) {
            m_out += "{\\*\\bkmkstart ";
            appendEscaped(m_out, name);
            m_out += "}{\\*\\bkmkend ";
            appendEscaped(m_out, name);
            m_out += "}";
        }
        if (!href.isEmpty() && openLink.isNull()) {
            m_out += "{\\field{\\*\\fldinst HYPERLINK ";
            // A link starting with # points into the document. It is written without the #, and
            // the doubled backslash makes the field instruction read \l "name".
            if (href.startsWith(QLatin1Char('#'))) {
                m_out += "\\\\l \"";
                appendEscaped(m_out, href.mid(1));
            } else {
                m_out += '"';
                appendEscaped(m_out, href);
            }
            m_out += "\"}{\\fldrslt ";
            openLink = href;
        }
        // Pictures are written without a character group and stay inside an open link.
        if (format.isImageFormat()) {
            writePicture(format.toImageFormat());
            continue;
        }
        // Each text fragment gets its own group, so its formatting ends with it.
        m_out += '{';
        writeCharFormat(format);
        appendEscaped(m_out, fragment.text());
        m_out += '}';
    }
    closeLink();
}

void Writer::writeCharFormat(const QTextCharFormat& f) {
    QByteArray& o = m_out;
    o += "\\f" + QByteArray::number(fontIndex(familyOf(f, *m_current)));
    // Without a point size the current document's default is used. \fs counts half-points, with
    // the size held to 1..1638 points, so 10.5 pt gives \fs21.
    qreal size = f.hasProperty(QTextFormat::FontPointSize) ? f.fontPointSize() : m_current->defaultFont().pointSizeF();
    if (size <= 0)
        size = 12;  // a font sized in pixels
    o += "\\fs" + QByteArray::number(qRound(std::clamp<qreal>(size, 1, 1638) * 2));
    // Any weight from DemiBold up is bold.
    if (f.fontWeight() >= QFont::DemiBold)
        o += "\\b";
    if (f.fontItalic())
        o += "\\i";
    switch (f.underlineStyle()) {
        case QTextCharFormat::NoUnderline:
            break;
        case QTextCharFormat::DotLine:
            o += "\\uld";
            break;
        case QTextCharFormat::DashUnderline:
            o += "\\uldash";
            break;
        case QTextCharFormat::DashDotLine:
            o += "\\uldashd";
            break;
        case QTextCharFormat::DashDotDotLine:
            o += "\\uldashdd";
            break;
        case QTextCharFormat::WaveUnderline:
            o += "\\ulwave";
            break;
        default:
            o += "\\ul";
            break;
    }
    if (f.fontUnderline() && f.underlineStyle() == QTextCharFormat::NoUnderline)
        o += "\\ul";
    if (f.fontStrikeOut())
        o += "\\strike";
    if (f.verticalAlignment() == QTextCharFormat::AlignSuperScript)
        o += "\\super";
    else if (f.verticalAlignment() == QTextCharFormat::AlignSubScript)
        o += "\\sub";
    if (f.fontCapitalization() == QFont::AllUppercase)
        o += "\\caps";
    else if (f.fontCapitalization() == QFont::SmallCaps)
        o += "\\scaps";
    // Text marked with kHiddenProperty becomes \v.
    if (f.boolProperty(kHiddenProperty))
        o += "\\v";
    if (f.foreground().style() != Qt::NoBrush)
        o += "\\cf" + QByteArray::number(colorIndex(f.foreground().color()));
    // A character background is written both as \chcbpat and as \cb, with the same index.
    if (f.background().style() != Qt::NoBrush) {
        const QByteArray index = QByteArray::number(colorIndex(f.background().color()));
        o += "\\chcbpat" + index + "\\cb" + index;
    }
    o += ' ';
}

void Writer::writePicture(const QTextImageFormat& format) {
    // Bytes come first from the pictureBytes callback, then from the current document's image
    // resource, which may hold raw bytes or a QImage.
    QByteArray bytes = m_options.pictureBytes ? m_options.pictureBytes(format.name()) : QByteArray();
    QImage image;
    if (bytes.isEmpty()) {
        const QVariant resource = m_current->resource(QTextDocument::ImageResource, QUrl(format.name()));
        if (resource.typeId() == QMetaType::QByteArray)
            bytes = resource.toByteArray();
        else
            image = resource.value<QImage>();
    }
    QByteArray blip;
    // PNG and JPEG data, recognised by their leading bytes, are embedded unchanged.
    if (bytes.startsWith("\x89PNG"))
        blip = "\\pngblip";
    else if (bytes.startsWith("\xFF\xD8"))
        blip = "\\jpegblip";
    // Anything else is decoded and re-encoded as PNG. When there is neither an image nor decodable
    // bytes, nothing is written for the picture.
    if (blip.isEmpty()) {
        if (image.isNull() && !image.loadFromData(bytes))
            return;  // nothing that can be shown: the picture is left out
        bytes.clear();
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        blip = "\\pngblip";
    } else if (image.isNull()) {
        // PNG or JPEG bytes are decoded here only to learn their pixel size.
        image.loadFromData(bytes);
    }
    // \picw and \pich hold the image's pixel size, or 100 by 100 when it cannot be decoded. The
    // goal size uses the format's width and height when positive, else the pixel size, and is
    // converted to twips.
    const QSize pixels = image.isNull() ? QSize(100, 100) : image.size();
    const qreal width = format.width() > 0 ? format.width() : pixels.width();
    const qreal height = format.height() > 0 ? format.height() : pixels.height();
    m_out += "{\\*\\shppict{\\pict" + blip + "\\picw" + QByteArray::number(pixels.width()) + "\\pich" +
             QByteArray::number(pixels.height()) + "\\picwgoal" + QByteArray::number(pixelsToTwips(width)) +
             "\\pichgoal" + QByteArray::number(pixelsToTwips(height));
    // With binaryPictures the bytes follow \bin and their count; otherwise they are written as
    // hex, 128 digits (64 bytes) per line.
    if (m_options.binaryPictures) {
        m_out += "\\bin" + QByteArray::number(bytes.size()) + " ";
        m_out += bytes;
    } else {
        m_out += '\n';
        const QByteArray hex = bytes.toHex();
        for (qsizetype i = 0; i < hex.size(); i += 128) {
            m_out += hex.mid(i, 128);
            m_out += '\n';
        }
    }
    // Closes the \pict and \shppict groups.
    m_out += "}}";
}

}  // namespace

// Each call uses a fresh Writer, so tables and buffers never carry over from one document to the
// next.
QByteArray writeRtf(const QTextDocument& document, const RtfWriteOptions& options) {
    Writer writer(document, options);
    return writer.run();
}

}  // namespace kv::rtf
