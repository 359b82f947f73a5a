/*
 * Defines the built-in paragraph and character styles, keeps a sheet of them plus user paragraph
 * styles stored as JSON, and applies a style to text. A paragraph style marks each of its blocks
 * with its code in kStyleProperty. Applying a style first clears every property a style may set
 * and then merges the new ones, so styles replace each other rather than stack. styleCodesToStates
 * and styleStatesToCodes copy the code between the block format and the block's user state, and
 * paragraphStyleOf maps a block back to a style id.
 */
#include "editor/note/StyleTemplates.h"

#include <QFontDatabase>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <algorithm>
#include <vector>

namespace kv::editor {
namespace {

// The formats a paragraph style may set; applying another style first takes them away again.
const int kStyledCharProperties[] = {QTextFormat::FontFamilies, QTextFormat::FontPointSize, QTextFormat::FontWeight,
                                     QTextFormat::FontItalic, QTextFormat::ForegroundBrush};
// Besides being cleared, these are the only block properties read back from stored user styles and
// copied from a selection.
const int kStyledBlockProperties[] = {QTextFormat::BlockTopMargin,  QTextFormat::BlockBottomMargin,
                                      QTextFormat::BlockLeftMargin, QTextFormat::BlockRightMargin,
                                      QTextFormat::BlockAlignment,  QTextFormat::HeadingLevel,
                                      QTextFormat::BackgroundBrush, QTextFormat::BlockNonBreakableLines};

QString monospace() {
    return QFontDatabase::systemFont(QFontDatabase::FixedFont).family();
}

// The name stays empty for built-ins; user styles set it, and storedUserStyles writes it out.
StyleTemplate paragraph(const char* id, int code, QTextBlockFormat block, QTextCharFormat chars) {
    return {QString::fromLatin1(id), {}, StyleKind::Paragraph, code, block, chars};
}

// Character styles have code 0 and kind Character, so findByCode never returns them.
StyleTemplate character(const char* id, QTextCharFormat chars) {
    return {QString::fromLatin1(id), {}, StyleKind::Character, 0, {}, chars};
}

QList<StyleTemplate> makeBuiltIns() {
    QList<StyleTemplate> styles;
    styles << paragraph("normal", kFirstStyleCode, {}, {});
    // Point sizes for heading1 to heading6. Levels 1 and 2 also get the larger top margin, and
    // levels 5 and 6 are italic.
    const qreal headingSizes[] = {20, 16, 14, 13, 12, 11};
    for (int level = 1; level <= 6; ++level) {
        QTextBlockFormat block;
        block.setHeadingLevel(level);
        block.setTopMargin(level <= 2 ? 12 : 8);
        block.setBottomMargin(4);
        QTextCharFormat chars;
        chars.setFontPointSize(headingSizes[level - 1]);
        chars.setFontWeight(QFont::Bold);
        chars.setFontItalic(level >= 5);
        // qPrintable's buffer lives to the end of this statement, long enough for paragraph to
        // copy it.
        styles << paragraph(qPrintable(QStringLiteral("heading%1").arg(level)), kFirstStyleCode + level, block, chars);
    }
    QTextBlockFormat title;
    title.setAlignment(Qt::AlignHCenter | Qt::AlignAbsolute);
    title.setBottomMargin(12);
    QTextCharFormat titleChars;
    titleChars.setFontPointSize(26);
    titleChars.setFontWeight(QFont::Bold);
    // title, quote, code and listParagraph take codes kFirstStyleCode + 10 to + 13.
    styles << paragraph("title", kFirstStyleCode + 10, title, titleChars);
    QTextBlockFormat quote;
    quote.setLeftMargin(30);
    quote.setRightMargin(30);
    quote.setTopMargin(6);
    quote.setBottomMargin(6);
    QTextCharFormat quoteChars;
    quoteChars.setFontItalic(true);
    quoteChars.setForeground(QColor(0x40, 0x40, 0x40));
    styles << paragraph("quote", kFirstStyleCode + 11, quote, quoteChars);
    QTextBlockFormat code;
    code.setBackground(QColor(0xf2, 0xf2, 0xf2));
    code.setNonBreakableLines(true);
    QTextCharFormat codeChars;
    codeChars.setFontFamilies({monospace()});
    styles << paragraph("code", kFirstStyleCode + 12, code, codeChars);
    QTextBlockFormat listParagraph;
    listParagraph.setLeftMargin(36);
    styles << paragraph("listParagraph", kFirstStyleCode + 13, listParagraph, {});

    QTextCharFormat emphasis;
    emphasis.setFontItalic(true);
    styles << character("emphasis", emphasis);
    QTextCharFormat strong;
    strong.setFontWeight(QFont::Bold);
    styles << character("strong", strong);
    QTextCharFormat codeChar;
    codeChar.setFontFamilies({monospace()});
    styles << character("codeChar", codeChar);
    QTextCharFormat link;
    link.setForeground(QColor(0x05, 0x63, 0xc1));
    link.setFontUnderline(true);
    styles << character("hyperlink", link);
    return styles;
}

// Only what a style sets is written down; values are the Qt format's own numbers.
QJsonObject formatToJson(const QTextFormat& format) {
    QJsonObject out;
    const auto props = format.properties();
    for (auto it = props.cbegin(); it != props.cend(); ++it) {
        const QVariant& v = it.value();
        QJsonValue value;
        // Only a brush's colour is kept, as #AARRGGBB, so patterns and gradients are lost.
        if (v.canConvert<QBrush>() && v.metaType().id() == QMetaType::QBrush)
            value = v.value<QBrush>().color().name(QColor::HexArgb);
        else if (v.metaType().id() == QMetaType::QStringList)
            value = QJsonArray::fromStringList(v.toStringList());
        else if (v.metaType().id() == QMetaType::Bool)
            value = v.toBool();
        else if (v.canConvert<double>())
            value = v.toDouble();
        else
            continue;
        // Keys are Qt's numeric property ids written as strings, so stored styles depend on those
        // numbers.
        out.insert(QString::number(it.key()), value);
    }
    return out;
}

void formatFromJson(const QJsonObject& in, QTextFormat& format, bool block) {
    // block chooses which property list is accepted; underline keys are accepted for both.
    const auto& allowed = block ? std::vector<int>(std::begin(kStyledBlockProperties), std::end(kStyledBlockProperties))
                                : std::vector<int>(std::begin(kStyledCharProperties), std::end(kStyledCharProperties));
    for (auto it = in.begin(); it != in.end(); ++it) {
        const int key = it.key().toInt();
        if (std::find(allowed.begin(), allowed.end(), key) == allowed.end() && key != QTextFormat::FontUnderline &&
            key != QTextFormat::TextUnderlineStyle)
            continue;  // stored text from elsewhere sets nothing else
        const QJsonValue v = it.value();
        // JSON numbers come back as doubles, so properties held as integers are converted back to
        // int below.
        if (key == QTextFormat::ForegroundBrush || key == QTextFormat::BackgroundBrush)
            format.setProperty(key, QBrush(QColor(v.toString())));
        else if (key == QTextFormat::FontFamilies)
            format.setProperty(key, v.toVariant().toStringList());
        else if (v.isBool())
            format.setProperty(key, v.toBool());
        else if (key == QTextFormat::FontWeight || key == QTextFormat::HeadingLevel ||
                 key == QTextFormat::BlockAlignment || key == QTextFormat::TextUnderlineStyle)
            format.setProperty(key, v.toInt());
        else
            format.setProperty(key, v.toDouble());
    }
}

void clearStyled(QTextFormat& format, const int* begin, const int* end) {
    for (const int* p = begin; p != end; ++p)
        format.clearProperty(*p);
}

}  // namespace

const QList<StyleTemplate>& builtInStyles() {
    // Built once, on first use, and copied into every sheet.
    static const QList<StyleTemplate> styles = makeBuiltIns();
    return styles;
}

StyleSheet::StyleSheet() : m_styles(builtInStyles()) {}

const StyleTemplate* StyleSheet::find(const QString& id) const {
    for (const StyleTemplate& s : m_styles)
        if (s.id == id)
            return &s;
    return nullptr;
}

const StyleTemplate* StyleSheet::findByCode(int code) const {
    // Only paragraph styles match; character styles, all with code 0, are passed over.
    for (const StyleTemplate& s : m_styles)
        if (s.kind == StyleKind::Paragraph && s.code == code)
            return &s;
    return nullptr;
}

void StyleSheet::loadUserStyles(const QString& stored) {
    // Loading starts again from the built-ins, so a second call does not duplicate user styles.
    m_styles = builtInStyles();
    // Text that is not a JSON array gives an empty array and leaves only the built-ins.
    const QJsonArray list = QJsonDocument::fromJson(stored.toUtf8()).array();
    for (const QJsonValue& entry : list) {
        const QJsonObject o = entry.toObject();
        const QString name = o.value(QStringLiteral("name")).toString().trimmed();
        const int code = o.value(QStringLiteral("code")).toInt();
        // An entry whose code is taken, by a built-in or an earlier entry, is dropped: of two
        // entries with one code, the first wins.
        if (name.isEmpty() || code < kFirstUserStyleCode || findByCode(code))
            continue;
        StyleTemplate style{QStringLiteral("user:") + name, name, StyleKind::Paragraph, code, {}, {}};
        formatFromJson(o.value(QStringLiteral("block")).toObject(), style.block, true);
        formatFromJson(o.value(QStringLiteral("chars")).toObject(), style.chars, false);
        m_styles << style;
    }
}

QString StyleSheet::storedUserStyles() const {
    QJsonArray list;
    for (const StyleTemplate& s : m_styles) {
        if (s.code < kFirstUserStyleCode)
            continue;
        list.append(QJsonObject{{QStringLiteral("name"), s.name},
                                {QStringLiteral("code"), s.code},
                                {QStringLiteral("block"), formatToJson(s.block)},
                                {QStringLiteral("chars"), formatToJson(s.chars)}});
    }
    // A sheet with no user styles stores an empty string rather than an empty array.
    return list.isEmpty() ? QString() : QString::fromUtf8(QJsonDocument(list).toJson(QJsonDocument::Compact));
}

QString StyleSheet::addFromSelection(const QTextCursor& cursor, const QString& name) {
    const QString id = QStringLiteral("user:") + name.trimmed();
    int code = kFirstUserStyleCode;
    for (const StyleTemplate& s : m_styles)
        code = std::max(code, s.code + 1);
    StyleTemplate style{id, name.trimmed(), StyleKind::Paragraph, code, {}, {}};
    const QTextBlockFormat block = cursor.blockFormat();
    for (int key : kStyledBlockProperties)
        if (block.hasProperty(key) && key != QTextFormat::HeadingLevel)
            style.block.setProperty(key, block.property(key));
    QTextCursor probe(cursor);
    if (probe.hasSelection())
        probe.setPosition(std::min(cursor.anchor(), cursor.position()) + 1);
    const QTextCharFormat chars = probe.charFormat();
    for (int key : kStyledCharProperties)
        if (chars.hasProperty(key))
            style.chars.setProperty(key, chars.property(key));
    // Underline is copied apart from the listed properties, and only when it is on.
    if (chars.fontUnderline())
        style.chars.setFontUnderline(true);
    for (StyleTemplate& s : m_styles) {
        if (s.id == id) {
            style.code = s.code;  // redefined: paragraphs of the style keep their mark
            s = style;
            return id;
        }
    }
    m_styles << style;
    return id;
}

void applyStyle(QTextCursor& cursor, const StyleTemplate& style) {
    if (style.kind == StyleKind::Character) {
        QTextCursor target(cursor);
        // Without a selection, a caret inside a word styles the whole word; at a paragraph's start
        // or end, only the typing format changes.
        if (!target.hasSelection() && !target.atBlockEnd() && !target.atBlockStart())
            target.select(QTextCursor::WordUnderCursor);
        if (target.hasSelection())
            target.mergeCharFormat(style.chars);
        // Also sets the cursor's own format, so text typed next takes the style.
        cursor.mergeCharFormat(style.chars);
        return;
    }
    QTextDocument* doc = cursor.document();
    const int start = cursor.selectionStart(), end = cursor.selectionEnd();
    // One edit block makes the whole change a single undo step.
    cursor.beginEditBlock();
    for (QTextBlock block = doc->findBlock(start); block.isValid(); block = block.next()) {
        QTextCursor c(block);
        QTextBlockFormat format = block.blockFormat();
        clearStyled(format, std::begin(kStyledBlockProperties), std::end(kStyledBlockProperties));
        format.merge(style.block);
        // The code marks the block as this style, which findByCode and paragraphStyleOf read back.
        format.setProperty(kStyleProperty, style.code);
        c.setBlockFormat(format);
        // The paragraph's text: the last style's character formats go, the new ones come.
        QTextCharFormat blockChars = block.charFormat();
        clearStyled(blockChars, std::begin(kStyledCharProperties), std::end(kStyledCharProperties));
        // The block's own char format is reset and merged in the same way as its text runs.
        blockChars.merge(style.chars);
        c.setBlockCharFormat(blockChars);
        // Runs first, changes after: changing a run's format may join it with its neighbours.
        struct Run {
            int position, length;
            QTextCharFormat format;
        };
        QList<Run> runs;
        for (auto it = block.begin(); !it.atEnd(); ++it)
            runs.append({it.fragment().position(), it.fragment().length(), it.fragment().charFormat()});
        for (Run& r : runs) {
            clearStyled(r.format, std::begin(kStyledCharProperties), std::end(kStyledCharProperties));
            r.format.merge(style.chars);
            QTextCursor run(doc);
            run.setPosition(r.position);
            run.setPosition(r.position + r.length, QTextCursor::KeepAnchor);
            run.setCharFormat(r.format);
        }
        // Stops after the block that holds the selection's end: a block at 20 with length 10 and
        // end 25 gives 30 > 25. Without a selection, start equals end, so only one block is
        // styled.
        if (block.position() + block.length() > end)
            break;
    }
    cursor.endEditBlock();
    if (cursor.hasSelection())
        return;
    // Typing goes on in the style.
    QTextCharFormat caret = cursor.charFormat();
    clearStyled(caret, std::begin(kStyledCharProperties), std::end(kStyledCharProperties));
    caret.merge(style.chars);
    cursor.setCharFormat(caret);
}

void styleCodesToStates(const QTextDocument& doc) {
    for (QTextBlock block = doc.begin(); block.isValid(); block = block.next()) {
        const int code = block.blockFormat().intProperty(kStyleProperty);
        // intProperty gives 0 when the property is missing; blocks with no code, or one below
        // kFirstStyleCode, get -1.
        block.setUserState(code >= kFirstStyleCode ? code : -1);
    }
}

void styleStatesToCodes(QTextDocument& doc) {
    for (QTextBlock block = doc.begin(); block.isValid(); block = block.next()) {
        // Blocks whose state is not a style code keep their format as it is.
        if (block.userState() < kFirstStyleCode)
            continue;
        QTextBlockFormat format = block.blockFormat();
        format.setProperty(kStyleProperty, block.userState());
        QTextCursor(block).setBlockFormat(format);
    }
}

QString paragraphStyleOf(const QTextBlock& block, const StyleSheet& sheet) {
    if (const StyleTemplate* style = sheet.findByCode(block.blockFormat().intProperty(kStyleProperty)))
        return style->id;
    // When no paragraph style has the block's code, the heading level picks a built-in heading id,
    // and otherwise the block counts as normal.
    const int level = block.blockFormat().headingLevel();
    if (level >= 1 && level <= 6)
        return QStringLiteral("heading%1").arg(level);
    return QStringLiteral("normal");
}

}  // namespace kv::editor
