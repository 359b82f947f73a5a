/*
 * Reads an RTF byte stream into a QTextDocument and collects the parts a document cannot hold in
 * RtfExtras. run() pulls tokens from RtfTokenizer and dispatches them by kind; each group start
 * copies the current GroupState onto m_stack and each group end pops it, so formatting and the
 * current destination follow the file's brace nesting. Body bytes gather in m_pendingBytes per
 * code page, are decoded into m_pendingText, and flushText writes them at the cursor of the
 * innermost Sink; flushText runs before every group change and formatting word, so each run keeps
 * the format it was written under. A header or footer pushes its own Sink and document, whose HTML
 * goes into the extras when its group closes.
 */
#include "rtf/RtfReader.h"

#include "rtf/RtfCodePages.h"
#include "rtf/RtfFormatWords.h"
#include "rtf/RtfLists.h"
#include "rtf/RtfPictures.h"
#include "rtf/RtfTableBuilder.h"
#include "rtf/RtfTokenizer.h"

#include <QRegularExpression>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextImageFormat>

#include <memory>
#include <vector>

namespace kv::rtf {
namespace {

// Groups nested deeper than this share the state of the deepest one: a file nested 100,000
// levels deep reads in linear time and bounded memory.
constexpr int kMaxDepth = 1000;

// Where body text goes: the document, or a header or footer being read.
struct Sink {
    // Points at the caller's document for the body sink, and at `owned` for a header or footer
    // sink.
    QTextDocument* document = nullptr;
    std::unique_ptr<QTextDocument> owned;
    QTextCursor cursor;
    RtfTableBuilder tables;
    bool needBlock = false;  // the last paragraph ended: the next content starts a new one
    // Set by \page after the current paragraph is finished, so the next finished paragraph gets a
    // break before it.
    bool pageBreakNext = false;
    // Chooses whether closeSink fills headerHtml or footerHtml.
    bool header = false;
};

struct Field {
    // Text gathered from the field's \fldinst group; GroupState::field indexes m_fields.
    QString instruction;
};

// The target of a HYPERLINK field: `HYPERLINK "url"` or `HYPERLINK \l "anchor"`.
QString hyperlinkTarget(const QString& instruction) {
    // Group 1 is the \l switch, group 2 the first quoted part, group 3 an anchor after a later \l.
    static const QRegularExpression pattern(
        QStringLiteral("^\\s*HYPERLINK\\s+(\\\\l\\s+)?\"?([^\"]*)\"?(?:\\s+\\\\l\\s+\"([^\"]*)\")?"),
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = pattern.match(instruction);
    if (!m.hasMatch())
        return {};
    // `HYPERLINK \l "top"` gives "#top": a link inside the document.
    if (m.capturedLength(1) > 0)
        return QLatin1Char('#') + m.captured(2).trimmed();
    QString target = m.captured(2).trimmed();
    // `HYPERLINK "page.htm" \l "part"` gives "page.htm#part".
    if (m.capturedLength(3) > 0)
        target += QLatin1Char('#') + m.captured(3);
    return target;
}

class Reader {
public:
    // The body sink is pushed first and closeSink never removes it, so sink() always has a target.
    Reader(const QByteArray& rtf, QTextDocument& document) : m_tokens(rtf) {
        auto body = std::make_unique<Sink>();
        body->document = &document;
        body->cursor = QTextCursor(&document);
        m_sinks.push_back(std::move(body));
    }

    RtfExtras run();

private:
    // Text and paragraphs go to the innermost open sink: a header's document while its group is
    // open.
    Sink& sink() { return *m_sinks.back(); }
    GroupState& top() { return m_stack.back(); }

    void groupStart();
    void groupEnd();
    void word(const RtfToken& token);
    void symbol(char c);
    void text(const QByteArray& bytes);
    void hexByte(unsigned char byte);
    void unicode(int value);
    bool destinationWord(const Word& w, bool starred);
    void bodyWord(const Word& w);
    void tableWord(const Word& w);

    void appendText(const QString& text);
    void flushBytes();
    void flushText();
    void placeCursor(const ParaState& para);
    void finishParagraph(const ParaState& para);
    void insertPicture();
    void openSink(bool header);
    void closeSink();
    void endFontEntry();

    RtfTokenizer m_tokens;
    std::vector<GroupState> m_stack;
    std::vector<std::unique_ptr<Sink>> m_sinks;
    // Groups opened beyond kMaxDepth; their closing braces are consumed before any real group is
    // popped.
    int m_overflow = 0;
    // Closing braces met when only the base group is left.
    int m_unbalanced = 0;
    bool m_done = false;
    // Set by \* and cleared by the next word or group end, so it applies to one word only.
    bool m_starred = false;
    int m_skip = 0;

    RtfTables m_tables;
    RtfDecoders m_decoders;
    RtfLists m_lists;
    RowDef m_row;
    QList<Field> m_fields;
    PictureData m_picture;
    int m_pictureCount = 0;
    QString m_bookmark;
    QStringList m_pendingAnchors;
    // The font table entry being read, -1 between entries.
    int m_fontEntry = -1;
    QByteArray m_fontName;
    // -1 means the component was not given in the current color entry.
    int m_red = -1, m_green = -1, m_blue = -1;
    // Made only when a page size or margin word appears, so the extras carry no page unless the
    // file sets one.
    std::optional<RtfPage> m_page;

    QByteArray m_pendingBytes;
    // The code page of m_pendingBytes; bytes under another code page force a decode first.
    int m_pendingCodePage = 0;
    QString m_pendingText;
    RtfExtras m_extras;
};

RtfExtras Reader::run() {
    // A base group below the document's own group; its state is what the {\rtf group copies.
    m_stack.emplace_back();
    resetCharacter(top().chr, m_tables);
    while (!m_done) {
        const RtfToken token = m_tokens.next();
        switch (token.kind) {
            case RtfToken::End:
                m_done = true;
                break;
            case RtfToken::GroupStart:
                groupStart();
                break;
            case RtfToken::GroupEnd:
                groupEnd();
                break;
            case RtfToken::Word:
                word(token);
                break;
            case RtfToken::Symbol:
                symbol(token.symbol);
                break;
            case RtfToken::Text:
                text(token.data);
                break;
            case RtfToken::Hex:
                hexByte(token.byte);
                break;
            // A binary run counts as one fallback unit; outside a picture its bytes are dropped.
            case RtfToken::Binary:
                if (m_skip > 0)
                    --m_skip;
                else if (top().destination == Destination::Picture)
                    m_picture.addBinary(token.data);
                break;
        }
    }
    flushText();
    // The count leaves out the base group and the document's own group.
    if (m_stack.size() > 1 || m_overflow > 0)
        m_extras.warnings << QStringLiteral("%1 groups are not closed").arg(m_stack.size() - 2 + m_overflow);
    // A header or footer still open at the end is closed so its HTML is kept.
    while (m_sinks.size() > 1)
        closeSink();
    sink().tables.leave(sink().cursor);
    if (m_unbalanced > 0)
        m_extras.warnings << QStringLiteral("%1 group ends without a start").arg(m_unbalanced);
    if (m_tokens.damage() > 0)
        m_extras.warnings << QStringLiteral("%1 places are cut off or damaged").arg(m_tokens.damage());
    m_extras.page = m_page;
    return std::move(m_extras);
}

// Pending text is written under the old group's formatting before the new group's changes begin.
void Reader::groupStart() {
    flushText();
    m_skip = 0;
    // Past the depth cap no state is copied: the new group shares the deepest group's state, and
    // m_overflow records it so the matching close pops nothing.
    if (int(m_stack.size()) >= kMaxDepth) {
        ++m_overflow;
        return;
    }
    GroupState state = top();
    // Only the group whose word opened a header or footer closes it; copies must not.
    state.sinkOwner = false;
    state.borderTarget = BorderTarget::None;
    m_stack.push_back(std::move(state));
}

void Reader::groupEnd() {
    flushText();
    m_skip = 0;
    m_starred = false;
    if (m_overflow > 0) {
        --m_overflow;
        return;
    }
    if (m_stack.size() <= 1) {
        ++m_unbalanced;
        return;
    }
    // The popped state is kept to read what the group set before its parent is inspected.
    GroupState popped = std::move(m_stack.back());
    m_stack.pop_back();
    if (m_stack.size() == 1) {
        m_done = true;  // the document's group is closed; what follows is not RTF
    }
    // Destinations below act only when the group that held them is left entirely, not when a
    // nested group inside them closes.
    const Destination now = top().destination;
    switch (popped.destination) {
        case Destination::Picture:
            if (now != Destination::Picture)
                insertPicture();
            break;
        case Destination::BookmarkStart:
            // The bookmark name is kept until the next body text, which then carries it as an
            // anchor.
            if (now != Destination::BookmarkStart && !m_bookmark.isEmpty())
                m_pendingAnchors << m_bookmark.trimmed();
            break;
        case Destination::OldListProps:
            // The \pn group's numbering settings are handed to the enclosing paragraph; otherwise
            // they would vanish with the popped state.
            top().para.oldListStyle = popped.para.oldListStyle;
            top().para.oldListLevel = popped.para.oldListLevel;
            break;
        case Destination::FontTable:
            // An entry written as {\f1 Name;} ends at ';'; one left open without ';' is ended here
            // when its group closes.
            if (!m_fontName.isEmpty() || now != Destination::FontTable)
                endFontEntry();
            if (now != Destination::FontTable && top().chr.font < 0)
                setCharacterFont(top().chr, m_tables.defaultFont, m_tables);  // text before any \f
            break;
        default:
            break;
    }
    // Closing happens after the switch, so a picture inside a header is inserted into the header
    // before its document is turned into HTML.
    if (popped.sinkOwner)
        closeSink();
}

void Reader::word(const RtfToken& token) {
    // The star is taken even when the word is skipped, so it cannot carry over to a later word.
    const bool starred = m_starred;
    m_starred = false;
    if (m_skip > 0) {
        --m_skip;
        return;
    }
    GroupState& group = top();
    if (group.destination == Destination::Skip)
        return;
    // Destination words are tried first, so they work in any destination, including inside tables
    // and pictures.
    const Word w{keywordOf(token.word), token.param, token.hasParam};
    if (destinationWord(w, starred))
        return;
    if (w.keyword == Kw::U) {
        unicode(token.param);
        return;
    }
    if (w.keyword == Kw::Uc) {
        group.chr.unicodeSkip = std::clamp(w.param, 0, 16);
        return;
    }
    switch (group.destination) {
        case Destination::FontTable:
            if (w.keyword == Kw::Font) {
                // A new \f with an unfinished name ends the previous entry first, so names do not
                // run together.
                if (!m_fontName.isEmpty())
                    endFontEntry();
                m_fontEntry = w.param;
            } else if (w.keyword == Kw::Charset && m_fontEntry >= 0) {
                m_tables.fonts[m_fontEntry].codePage = codePageOfCharset(w.param);
            } else if (w.keyword == Kw::CodePage && m_fontEntry >= 0) {
                m_tables.fonts[m_fontEntry].codePage = w.param;
            }
            return;
        case Destination::ColorTable:
            // Components are kept until ';' ends the entry in text(); each is clamped to 0..255.
            if (w.keyword == Kw::Red)
                m_red = std::clamp(w.param, 0, 255);
            else if (w.keyword == Kw::Green)
                m_green = std::clamp(w.param, 0, 255);
            else if (w.keyword == Kw::Blue)
                m_blue = std::clamp(w.param, 0, 255);
            return;
        case Destination::ListTable:
            switch (w.keyword) {
                case Kw::List:
                    m_lists.beginList();
                    break;
                case Kw::ListLevel:
                    m_lists.beginLevel();
                    break;
                case Kw::ListId:
                    m_lists.setListId(w.param);
                    break;
                case Kw::LevelNfc:
                    m_lists.setLevelNumbering(w.param);
                    break;
                case Kw::LevelStartAt:
                    m_lists.setLevelStart(w.param);
                    break;
                default:
                    break;
            }
            return;
        case Destination::ListOverrideTable:
            if (w.keyword == Kw::ListOverride)
                m_lists.beginOverride();
            else if (w.keyword == Kw::ListId)
                m_lists.setOverrideListId(w.param);
            else if (w.keyword == Kw::Ls)
                m_lists.setOverrideNumber(w.param);
            return;
        case Destination::Picture:
            switch (w.keyword) {
                case Kw::PngBlip:
                    m_picture.format = "png";
                    break;
                case Kw::JpegBlip:
                    m_picture.format = "jpeg";
                    break;
                case Kw::WMetafile:
                    m_picture.format = "wmf";
                    break;
                case Kw::EmfBlip:
                    m_picture.format = "emf";
                    break;
                case Kw::DiBitmap:
                case Kw::WBitmap:
                    m_picture.format = "bmp";
                    break;
                case Kw::PicW:
                    // Sizes are clamped to 0..100000; 0 counts as not given in decodePicture.
                    m_picture.width = std::clamp(w.param, 0, 100000);
                    break;
                case Kw::PicH:
                    m_picture.height = std::clamp(w.param, 0, 100000);
                    break;
                case Kw::PicWGoal:
                    m_picture.goalWidth = std::clamp(w.param, 0, 100000);
                    break;
                case Kw::PicHGoal:
                    m_picture.goalHeight = std::clamp(w.param, 0, 100000);
                    break;
                case Kw::PicScaleX:
                    // Scales are left as given here; decodePicture clamps them to 1..1000 percent.
                    m_picture.scaleX = w.param;
                    break;
                case Kw::PicScaleY:
                    m_picture.scaleY = w.param;
                    break;
                default:
                    break;
            }
            return;
        case Destination::OldListProps:
            switch (w.keyword) {
                case Kw::PnLvlBlt:
                    group.para.oldListStyle = QTextListFormat::ListDisc;
                    break;
                case Kw::PnLvlBody:
                case Kw::PnDec:
                    group.para.oldListStyle = QTextListFormat::ListDecimal;
                    break;
                case Kw::PnUcRm:
                    group.para.oldListStyle = QTextListFormat::ListUpperRoman;
                    break;
                case Kw::PnLcRm:
                    group.para.oldListStyle = QTextListFormat::ListLowerRoman;
                    break;
                case Kw::PnUcLtr:
                    group.para.oldListStyle = QTextListFormat::ListUpperAlpha;
                    break;
                case Kw::PnLcLtr:
                    group.para.oldListStyle = QTextListFormat::ListLowerAlpha;
                    break;
                case Kw::PnLvl:
                    // Levels are clamped to 1..9; a level without a style word numbers in decimal.
                    group.para.oldListLevel = std::clamp(w.param, 1, 9);
                    if (group.para.oldListStyle == 0)
                        group.para.oldListStyle = QTextListFormat::ListDecimal;
                    break;
                default:
                    break;
            }
            return;
        case Destination::Body:
            bodyWord(w);
            return;
        default:
            return;
    }
}

// Words that open a destination. Unknown words after \* open one that is skipped.
bool Reader::destinationWord(const Word& w, bool starred) {
    // Returns true when the word was taken here; false leaves it for the current destination.
    GroupState& group = top();
    const Destination current = group.destination;
    // Pending text is flushed before the destination changes, so it is written under the
    // destination it came from.
    auto open = [&](Destination destination) {
        flushText();
        group.destination = destination;
        return true;
    };
    switch (w.keyword) {
        case Kw::Rtf:
            return true;
        case Kw::FontTable:
            return open(Destination::FontTable);
        case Kw::ColorTable:
            return open(Destination::ColorTable);
        case Kw::ListTable:
            return open(Destination::ListTable);
        case Kw::ListOverrideTable:
            return open(Destination::ListOverrideTable);
        case Kw::LevelText:
            // \leveltext is read only inside the list table; elsewhere its group is skipped.
            return current == Destination::ListTable ? open(Destination::ListLevelText) : open(Destination::Skip);
        case Kw::SkipDestination:
            return open(Destination::Skip);
        case Kw::Pict:
            // Each \pict starts from empty data and default sizes.
            m_picture = PictureData{};
            return open(Destination::Picture);
        case Kw::ShpPict:
            return true;  // the picture inside it is the one to show
        case Kw::Object:
            return open(Destination::Object);
        case Kw::Result:
            // \result inside \object turns the rest of that group into body text, so an object's
            // ready-made result is shown.
            return current == Destination::Object ? open(Destination::Body) : true;
        case Kw::Pn:
            return open(Destination::OldListProps);
        case Kw::BkmkStart:
            m_bookmark.clear();
            return open(Destination::BookmarkStart);
        case Kw::Field:
            if (current != Destination::Body)
                return open(Destination::Skip);
            // Past 100000 fields no new one is added, and later fields share the last one's
            // instruction.
            if (m_fields.size() < 100000)
                m_fields.append(Field{});
            group.field = int(m_fields.size()) - 1;
            return true;
        case Kw::FldInst:
            return open(group.field >= 0 ? Destination::FieldInstruction : Destination::Skip);
        case Kw::FldRslt:
            // Text written in the result group takes the link as its format, and nested groups
            // inherit it by copy.
            if (group.field >= 0 && current == Destination::Body) {
                flushText();
                const QString target = hyperlinkTarget(m_fields.at(group.field).instruction);
                if (!target.isEmpty()) {
                    group.chr.format.setAnchor(true);
                    group.chr.format.setAnchorHref(target);
                }
                group.fieldResult = true;
            }
            return true;
        case Kw::Header:
        case Kw::Footer: {
            const bool header = w.keyword == Kw::Header;
            const bool taken = header ? !m_extras.headerHtml.isEmpty() : !m_extras.footerHtml.isEmpty();
            // Only the first header and first footer are read; later ones, nested ones and those
            // outside the body are skipped.
            if (taken || m_sinks.size() > 1 || current != Destination::Body)
                return open(Destination::Skip);
            flushText();
            openSink(header);
            group.sinkOwner = true;
            // The header starts from a default paragraph, not the body's current one.
            group.para = ParaState();
            return true;
        }
        default:
            break;
    }
    // Under \* an unknown word opens a destination whose contents are skipped; without the star it
    // is treated as an ordinary word.
    if (starred)
        return open(Destination::Skip);
    return false;
}

void Reader::bodyWord(const Word& w) {
    GroupState& group = top();
    auto special = [this](QChar c) { appendText(QString(c)); };
    switch (w.keyword) {
        // The next block is inserted only when more content arrives, so the last \par leaves no
        // empty paragraph at the end.
        case Kw::Par:
        case Kw::Sect:
            flushText();
            placeCursor(group.para);
            finishParagraph(group.para);
            sink().needBlock = true;
            return;
        case Kw::Page:
            flushText();
            placeCursor(group.para);
            finishParagraph(group.para);
            sink().needBlock = true;
            sink().pageBreakNext = true;
            return;
        case Kw::Line:
            special(QChar::LineSeparator);
            return;
        case Kw::Tab:
            special(QLatin1Char('\t'));
            return;
        case Kw::EmDash:
            special(QChar(0x2014));
            return;
        case Kw::EnDash:
            special(QChar(0x2013));
            return;
        case Kw::Bullet:
            special(QChar(0x2022));
            return;
        case Kw::LQuote:
            special(QChar(0x2018));
            return;
        case Kw::RQuote:
            special(QChar(0x2019));
            return;
        case Kw::LDblQuote:
            special(QChar(0x201C));
            return;
        case Kw::RDblQuote:
            special(QChar(0x201D));
            return;
        case Kw::EmSpace:
            special(QChar(0x2003));
            return;
        case Kw::EnSpace:
            special(QChar(0x2002));
            return;
        case Kw::QmSpace:
            special(QChar(0x2005));
            return;
        case Kw::Zwj:
            special(QChar(0x200D));
            return;
        case Kw::Zwnj:
            special(QChar(0x200C));
            return;
        case Kw::Cell:
        case Kw::Row:
        case Kw::NestCell:
        case Kw::NestRow:
            tableWord(w);
            return;
        case Kw::AnsiCpg:
            m_tables.codePage = w.param;
            return;
        case Kw::Deff:
            m_tables.defaultFont = w.param;
            return;
        case Kw::PaperW:
        case Kw::PaperH:
        case Kw::MargL:
        case Kw::MargR:
        case Kw::MargT:
        case Kw::MargB:
        case Kw::Landscape: {
            if (!m_page)
                m_page = RtfPage{};
            // Values are clamped to 0..63360 twips, and paper sides to at least 1440 twips, one
            // inch.
            const int v = std::clamp(w.param, 0, 2 * 31680);
            switch (w.keyword) {
                case Kw::PaperW:
                    m_page->paperWidth = std::max(v, 1440);
                    break;
                case Kw::PaperH:
                    m_page->paperHeight = std::max(v, 1440);
                    break;
                case Kw::MargL:
                    m_page->marginLeft = v;
                    break;
                case Kw::MargR:
                    m_page->marginRight = v;
                    break;
                case Kw::MargT:
                    m_page->marginTop = v;
                    break;
                case Kw::MargB:
                    m_page->marginBottom = v;
                    break;
                default:
                    // Only \landscape reaches here; w.on() reads its parameter as on or off.
                    m_page->landscape = w.on();
                    break;
            }
            return;
        }
        default:
            break;
    }
    // Pending text is written before the format changes, then character, row and paragraph words
    // are tried in that order.
    flushText();
    if (applyCharacterWord(group.chr, w, m_tables))
        return;
    if (applyRowWord(m_row, group, w))
        return;
    applyParagraphWord(group, w, m_tables);
}

void Reader::tableWord(const Word& w) {
    flushText();
    GroupState& group = top();
    Sink& s = sink();
    switch (w.keyword) {
        case Kw::Cell: {
            // A cell's paragraph is placed in the table even when \intbl was not given.
            ParaState para = group.para;
            para.inTable = true;
            placeCursor(para);
            finishParagraph(para);
            s.tables.endCell();
            // The next cell's content goes into that cell's own first block, so no extra block is
            // inserted.
            s.needBlock = false;
            return;
        }
        case Kw::Row:
            // A \row with no table open is ignored.
            if (s.tables.active())
                s.tables.endRow(m_row, m_tables.colors);
            s.needBlock = false;
            return;
        case Kw::NestCell:
            // Tables inside cells are read flat: their cells become tab-separated text.
            appendText(QStringLiteral("\t"));
            return;
        case Kw::NestRow:
            placeCursor(group.para);
            finishParagraph(group.para);
            s.needBlock = true;
            return;
        default:
            return;
    }
}

void Reader::symbol(char c) {
    // The star is recorded before the skip check, so a fallback cannot swallow it.
    if (c == '*') {
        m_starred = true;
        return;
    }
    if (m_skip > 0) {
        --m_skip;
        return;
    }
    switch (c) {
        case '\\':
        case '{':
        case '}':
            // Escaped braces and backslashes go through text(), so they obey the fallback count
            // and the destination like other text.
            text(QByteArray(1, c));
            return;
        case '~':
            unicode(0x00A0);
            m_skip = 0;
            return;
        case '-':
            unicode(0x00AD);
            m_skip = 0;
            return;
        case '_':
            unicode(0x2011);
            m_skip = 0;
            return;
        // A backslash before a line break acts as \par, but only in the body.
        case '\n':
            if (top().destination == Destination::Body) {
                RtfToken par;
                par.kind = RtfToken::Word;
                par.word = "par";
                word(par);
            }
            return;
        case '\t':
            text("\t");
            return;
        default:
            return;
    }
}

void Reader::text(const QByteArray& rawBytes) {
    QByteArray bytes = rawBytes;
    if (m_skip > 0) {
        const int skipped = std::min<qsizetype>(m_skip, bytes.size());
        bytes.remove(0, skipped);
        m_skip -= skipped;
        if (bytes.isEmpty())
            return;
    }
    GroupState& group = top();
    switch (group.destination) {
        case Destination::Body: {
            // The current font's code page wins; otherwise the document's \ansicpg is used.
            const int codePage = group.chr.codePage > 0 ? group.chr.codePage : m_tables.codePage;
            if (codePage != m_pendingCodePage)
                flushBytes();
            m_pendingCodePage = codePage;
            m_pendingBytes += bytes;
            return;
        }
        case Destination::FontTable:
            for (const char c : bytes) {
                // The name ends at ';'; names are cut at 256 bytes.
                if (c == ';')
                    endFontEntry();
                else if (m_fontName.size() < 256)
                    m_fontName += c;
            }
            return;
        case Destination::ColorTable:
            for (const char c : bytes) {
                if (c != ';')
                    continue;
                // An entry with no component, such as a lone ';', gives an invalid QColor; missing
                // components count as 0, so \red255; gives (255, 0, 0).
                m_tables.colors.append(m_red < 0 && m_green < 0 && m_blue < 0
                                           ? QColor()
                                           : QColor(std::max(m_red, 0), std::max(m_green, 0), std::max(m_blue, 0)));
                m_red = m_green = m_blue = -1;
            }
            return;
        case Destination::Picture:
            m_picture.addHex(bytes);
            return;
        case Destination::FieldInstruction:
            // Instructions stop growing once they reach 4096 characters, checked before each
            // append.
            if (group.field >= 0 && m_fields[group.field].instruction.size() < 4096)
                m_fields[group.field].instruction += m_decoders.decode(m_tables.codePage, bytes);
            return;
        case Destination::BookmarkStart:
            if (m_bookmark.size() < 256)
                m_bookmark += m_decoders.decode(m_tables.codePage, bytes);
            return;
        case Destination::ListLevelText:
            m_lists.addLevelText(m_decoders.decode(m_tables.codePage, bytes));
            return;
        default:
            return;
    }
}

void Reader::hexByte(unsigned char byte) {
    if (m_skip > 0) {
        --m_skip;
        return;
    }
    GroupState& group = top();
    if (group.destination == Destination::Body) {
        const int codePage = group.chr.codePage > 0 ? group.chr.codePage : m_tables.codePage;
        if (codePage != m_pendingCodePage)
            flushBytes();
        m_pendingCodePage = codePage;
        m_pendingBytes += char(byte);
    } else if (group.destination == Destination::ListLevelText) {
        // The first byte is the length of the level text, kept as a character.
        m_lists.addLevelText(QString(QChar(byte)));
    } else if (group.destination != Destination::Picture) {
        // Other destinations take the byte as one byte of text.
        text(QByteArray(1, char(byte)));
    }
}

void Reader::unicode(int value) {
    GroupState& group = top();
    const QChar c(static_cast<char16_t>(value < 0 ? value + 65536 : value));
    switch (group.destination) {
        case Destination::Body:
            appendText(QString(c));
            break;
        case Destination::FieldInstruction:
            if (group.field >= 0)
                m_fields[group.field].instruction += c;
            break;
        case Destination::BookmarkStart:
            m_bookmark += c;
            break;
        case Destination::ListLevelText:
            m_lists.addLevelText(QString(c));
            break;
        default:
            break;
    }
    // The next unicodeSkip units are the fallback for readers without Unicode and are dropped.
    m_skip = group.chr.unicodeSkip;
}

void Reader::appendText(const QString& text) {
    // Bytes queued earlier are decoded first, so text stays in order around directly given
    // characters.
    flushBytes();
    m_pendingText += text;
}

void Reader::flushBytes() {
    if (m_pendingBytes.isEmpty())
        return;
    m_pendingText += m_decoders.decode(m_pendingCodePage, m_pendingBytes);
    m_pendingBytes.clear();
}

void Reader::flushText() {
    flushBytes();
    if (m_pendingText.isEmpty())
        return;
    const GroupState& group = top();
    QString text;
    // Swapping empties the pending text, so text gathered outside the body is dropped, not kept
    // for later.
    text.swap(m_pendingText);
    if (group.destination != Destination::Body)
        return;
    placeCursor(group.para);
    QTextCursor& cursor = sink().cursor;
    if (!m_pendingAnchors.isEmpty()) {
        // Bookmarks become anchors on the character they stand before.
        QTextCharFormat anchor = group.chr.format;
        anchor.setAnchor(true);
        anchor.setAnchorNames(m_pendingAnchors);
        m_pendingAnchors.clear();
        // The anchor covers only the first character, or both halves of a surrogate pair.
        const int first = text.at(0).isHighSurrogate() && text.size() > 1 ? 2 : 1;
        cursor.insertText(text.left(first), anchor);
        text.remove(0, first);
    }
    if (!text.isEmpty())
        cursor.insertText(text, group.chr.format);
}

void Reader::placeCursor(const ParaState& para) {
    Sink& s = sink();
    // Paragraphs with the table flag open or continue a table; the first one after a non-table
    // paragraph needs no new block, as the table makes its own.
    if (para.inTable) {
        // A table goes right after the paragraph that ended before it.
        if (!s.tables.active())
            s.needBlock = false;
        s.tables.enterCell(s.cursor);
    } else if (s.tables.active()) {
        // A paragraph without the table flag closes any open table and continues after it.
        s.tables.leave(s.cursor);
        s.needBlock = false;
    }
    if (s.needBlock) {
        s.cursor.insertBlock();
        s.needBlock = false;
    }
}

void Reader::finishParagraph(const ParaState& para) {
    Sink& s = sink();
    // The format is set after the paragraph's text is in place, so it applies to the block holding
    // that text.
    QTextBlockFormat format = para.format;
    if (!para.tabs.isEmpty())
        format.setTabPositions(para.tabs);
    if (para.borderSides != 0 && para.border.on) {
        format.setProperty(kBorderSidesProperty, para.borderSides);
        format.setProperty(kBorderWidthProperty, para.border.width);
        if (const QColor color = m_tables.color(para.border.color); color.isValid())
            format.setProperty(kBorderColorProperty, color);
    }
    if (s.pageBreakNext) {
        format.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
        s.pageBreakNext = false;
    }
    s.cursor.setBlockFormat(format);
    // A paragraph in a \ls list ends any run of old-form items; a paragraph in neither form ends
    // the run as well.
    if (para.list > 0) {
        m_lists.endOldList();
        m_lists.addToList(s.cursor, para.list, para.level);
    } else if (para.oldListStyle != 0) {
        m_lists.addToOldList(s.cursor, QTextListFormat::Style(para.oldListStyle), para.oldListLevel);
    } else {
        m_lists.endOldList();
    }
    // An empty paragraph takes the current character format as its own.
    if (s.cursor.block().length() <= 1)
        s.cursor.setBlockCharFormat(top().chr.format);
}

void Reader::insertPicture() {
    // Pictures inside skipped or other destinations are dropped with their data.
    if (top().destination != Destination::Body)
        return;
    const DecodedPicture decoded = decodePicture(m_picture);
    // \jpegblip pictures get the extension "jpg"; a picture of unknown kind gets "bin".
    const QByteArray extension = m_picture.format == "jpeg"   ? QByteArray("jpg")
                                 : m_picture.format.isEmpty() ? QByteArray("bin")
                                                              : m_picture.format;
    // The counter makes each resource name unique within one read.
    const QString name = QStringLiteral("rtf-picture-%1.%2").arg(++m_pictureCount).arg(QLatin1String(extension));
    Sink& s = sink();
    placeCursor(top().para);
    // The image is stored as a document resource under the name that the image format then refers
    // to.
    s.document->addResource(QTextDocument::ImageResource, QUrl(name), decoded.image);
    QTextImageFormat format;
    // The image keeps the character format, such as a link from a hyperlink field.
    format.merge(top().chr.format);
    format.setName(name);
    format.setWidth(decoded.size.width());
    format.setHeight(decoded.size.height());
    s.cursor.insertImage(format);
    // The extras keep the original bytes and kind alongside the name, including those that were
    // shown as placeholders.
    m_extras.pictures.append(RtfPicture{name, m_picture.data, m_picture.format, decoded.decoded});
    m_picture = PictureData{};
}

void Reader::openSink(bool header) {
    auto sink = std::make_unique<Sink>();
    sink->owned = std::make_unique<QTextDocument>();
    sink->document = sink->owned.get();
    sink->cursor = QTextCursor(sink->document);
    sink->header = header;
    m_sinks.push_back(std::move(sink));
    // Lists already made belong to the body document, so the header must not add items to them.
    m_lists.forgetDocumentLists();
}

void Reader::closeSink() {
    if (m_sinks.size() <= 1)
        return;
    Sink& s = sink();
    // An open table is closed before the document is turned into HTML.
    s.tables.leave(s.cursor);
    (s.header ? m_extras.headerHtml : m_extras.footerHtml) = s.document->toHtml();
    m_sinks.pop_back();
    // Lists made for the header or footer are forgotten as well, so the body does not continue
    // them.
    m_lists.forgetDocumentLists();
}

void Reader::endFontEntry() {
    if (m_fontEntry >= 0) {
        RtfFont& font = m_tables.fonts[m_fontEntry];
        const int codePage = font.codePage > 0 ? font.codePage : m_tables.codePage;
        // The name is decoded with the font's own code page, falling back to the document's.
        font.name = m_decoders.decode(codePage, m_fontName).trimmed();
    }
    // State is cleared even without an entry, so text before a \f word is not added to the next
    // name.
    m_fontName.clear();
    m_fontEntry = -1;
}

}  // namespace

bool looksLikeRtf(const QByteArray& bytes) {
    qsizetype i = 0;
    // Only spaces, tabs and line breaks may come before "{\rtf".
    while (i < bytes.size() && (bytes[i] == ' ' || bytes[i] == '\t' || bytes[i] == '\r' || bytes[i] == '\n'))
        ++i;
    return bytes.mid(i, 5) == "{\\rtf";
}

Result<RtfExtras> readRtf(const QByteArray& rtf, QTextDocument& document) {
    if (!looksLikeRtf(rtf))
        return makeError(InvalidArgument, QStringLiteral("The text is not RTF: it does not start with {\\rtf"));
    // The document is emptied first, so the read replaces its contents.
    document.clear();
    // One edit for the whole file: the document then puts its frames in order once at the end,
    // not after every table (a walk over the whole document each time).
    QTextCursor edit(&document);
    edit.beginEditBlock();
    Reader reader(rtf, document);
    RtfExtras extras = reader.run();
    edit.endEditBlock();
    return extras;
}

}  // namespace kv::rtf
