#include "editor/note/NoteFootnotes.h"

#include <QColor>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextDocumentFragment>

#include <optional>

namespace kv::editor {

namespace {

struct NoteRef {
    NoteKind kind;
    int id;
    bool operator==(const NoteRef&) const = default;
};

size_t qHash(const NoteRef& ref, size_t seed = 0) {
    return ::qHash(ref.id * 2 + int(ref.kind), seed);
}

QString prefix(NoteKind kind) {
    return kind == NoteKind::Footnote ? QStringLiteral("kvfn") : QStringLiteral("kven");
}

// The mark links to the note ("#kvfn-3"), the note links back to the mark ("#kvfnref-3").
QString noteName(NoteRef r) {
    return prefix(r.kind) + QLatin1Char('-') + QString::number(r.id);
}
QString markName(NoteRef r) {
    return prefix(r.kind) + QStringLiteral("ref-") + QString::number(r.id);
}

std::optional<NoteRef> parseHref(const QString& href, bool backLink) {
    if (!href.startsWith(QLatin1String("#kv")))
        return std::nullopt;  // the common case, asked for every paragraph on every caret move
    static const QRegularExpression toNote(QStringLiteral("^#kv(fn|en)-([0-9]{1,6})$"));
    static const QRegularExpression toMark(QStringLiteral("^#kv(fn|en)ref-([0-9]{1,6})$"));
    const QRegularExpressionMatch m = (backLink ? toMark : toNote).match(href);
    if (!m.hasMatch())
        return std::nullopt;
    return NoteRef{m.captured(1) == QLatin1String("fn") ? NoteKind::Footnote : NoteKind::Endnote,
                   m.captured(2).toInt()};
}

// Marks and note numbers look like the links they are; the HTML reader gives every link this
// look anyway, so setting it here keeps a note the same before and after a reload.
QTextCharFormat numberFormat(QTextCharFormat base, const QString& href, const QString& name) {
    base.setAnchor(true);
    base.setAnchorHref(href);
    base.setAnchorNames({name});
    base.setVerticalAlignment(QTextCharFormat::AlignSuperScript);
    base.setFontUnderline(true);
    base.setForeground(QColor(Qt::blue));
    return base;
}

QTextCharFormat markFormat(const QTextCharFormat& base, NoteRef r) {
    return numberFormat(base, QLatin1Char('#') + noteName(r), markName(r));
}

QTextCharFormat entryFormat(NoteRef r) {
    return numberFormat(QTextCharFormat(), QLatin1Char('#') + markName(r), noteName(r));
}

struct Mark {
    NoteRef ref;
    int start = 0;
    int end = 0;
    QTextCharFormat format;  // of its first character
    QString text;
};

struct Entry {
    NoteRef ref;
    int labelEnd = 0;
    int textStart = 0;
    int end = 0;  // end of its last paragraph's text
    QString label;
    QStringList names;
    QTextBlockFormat blockFormat;
};

// One item of the notes area in its order: a separating line or a note.
struct AreaItem {
    bool separator;
    NoteRef ref;
    bool operator==(const AreaItem& o) const { return separator == o.separator && (separator || ref == o.ref); }
};

bool isSeparator(const QTextBlock& b) {
    return b.length() <= 1 && b.blockFormat().hasProperty(QTextFormat::BlockTrailingHorizontalRulerWidth);
}

// The note a paragraph starts, read from the back link of its first character.
std::optional<Entry> entryOf(const QTextBlock& b) {
    auto it = b.begin();
    if (it.atEnd())
        return std::nullopt;
    const QString href = it.fragment().charFormat().anchorHref();
    const std::optional<NoteRef> ref = parseHref(href, true);
    if (!ref)
        return std::nullopt;
    Entry e;
    e.ref = *ref;
    e.names = it.fragment().charFormat().anchorNames();
    e.blockFormat = b.blockFormat();
    // A reloaded number of several letters may come back in pieces; they share the link.
    for (; !it.atEnd() && it.fragment().charFormat().anchorHref() == href; ++it) {
        e.label += it.fragment().text();
        e.labelEnd = it.fragment().position() + it.fragment().length();
    }
    e.textStart = e.labelEnd;
    if (b.document()->characterAt(e.labelEnd) == QLatin1Char(' '))
        ++e.textStart;
    e.end = b.position() + b.length() - 1;
    return e;
}

// A line in the notes area parts two kinds of notes (or ends the area) when only lines come
// between it and the next note or the end; any other line belongs to the note text before it.
bool separatesNotes(QTextBlock b) {
    while (b.isValid() && isSeparator(b))
        b = b.next();
    return !b.isValid() || entryOf(b).has_value();
}

bool hasMark(const QTextBlock& b) {
    for (auto it = b.begin(); !it.atEnd(); ++it)
        if (parseHref(it.fragment().charFormat().anchorHref(), false))
            return true;
    return false;
}

// The notes area begins with a line followed by a note, or with a note paragraph that took the
// line's format when the user joined the two.
bool startsArea(const QTextBlock& b) {
    if (isSeparator(b)) {
        QTextBlock next = b.next();
        while (next.isValid() && isSeparator(next))
            next = next.next();
        return next.isValid() && entryOf(next).has_value();
    }
    return b.blockFormat().hasProperty(QTextFormat::BlockTrailingHorizontalRulerWidth) && entryOf(b).has_value();
}

// The area is looked for only after the last mark: note-like paragraphs before a mark are text
// the user moved there and are never taken for notes (renumbering would move or drop them).
// Without a line (the user deleted it) the area starts with the first note after the last mark.
QTextBlock areaStartBlock(const QTextDocument& doc) {
    // From the end: the area is short and comes last, so this is quick where notes exist.
    QTextBlock from = doc.lastBlock();
    while (from.isValid() && !hasMark(from))
        from = from.previous();
    from = from.isValid() ? from.next() : doc.begin();
    for (QTextBlock b = from; b.isValid(); b = b.next())
        if (startsArea(b))
            return b;
    for (QTextBlock b = from; b.isValid(); b = b.next())
        if (entryOf(b))
            return b;
    return {};
}

struct Notes {
    QTextBlock areaStart;  // invalid: no notes area
    QList<Mark> marks;
    QList<Entry> entries;
    QList<AreaItem> items;
};

QList<Mark> marksIn(const QTextBlock& b) {
    QList<Mark> marks;
    for (auto it = b.begin(); !it.atEnd(); ++it) {
        const QTextFragment f = it.fragment();
        const std::optional<NoteRef> ref = parseHref(f.charFormat().anchorHref(), false);
        if (!ref)
            continue;
        if (!marks.isEmpty() && marks.last().end == f.position() && marks.last().ref == *ref) {
            marks.last().end += f.length();
            marks.last().text += f.text();
            continue;
        }
        marks.append({*ref, f.position(), f.position() + f.length(), f.charFormat(), f.text()});
    }
    return marks;
}

Notes scan(const QTextDocument& doc) {
    Notes n;
    n.areaStart = areaStartBlock(doc);
    for (QTextBlock b = doc.begin(); b.isValid() && b != n.areaStart; b = b.next())
        n.marks += marksIn(b);
    for (QTextBlock b = n.areaStart; b.isValid(); b = b.next()) {
        if (std::optional<Entry> e = entryOf(b)) {
            n.entries.append(*e);
            n.items.append(AreaItem{false, e->ref});
        } else if (isSeparator(b) && (n.entries.isEmpty() || separatesNotes(b))) {
            n.items.append(AreaItem{true, {}});
        } else if (!n.entries.isEmpty()) {
            n.entries.last().end = b.position() + b.length() - 1;  // a further paragraph of the note
        }
    }
    return n;
}

QList<Mark> marksOfKind(const Notes& n, NoteKind kind) {
    QList<Mark> marks;
    for (const Mark& m : n.marks)
        if (m.ref.kind == kind)
            marks.append(m);
    return marks;
}

// True when every mark and note already has its number and place.
bool inOrder(const Notes& n) {
    QList<AreaItem> wanted;
    for (NoteKind kind : {NoteKind::Footnote, NoteKind::Endnote}) {
        const QList<Mark> marks = marksOfKind(n, kind);
        if (!marks.isEmpty())
            wanted.append(AreaItem{true, {}});
        for (int i = 0; i < marks.size(); ++i) {
            const NoteRef ref{kind, i + 1};
            if (!(marks[i].ref == ref) || marks[i].text != NoteNumberText(kind, ref.id) ||
                marks[i].format.anchorNames() != QStringList{markName(ref)})
                return false;
            wanted.append(AreaItem{false, ref});
        }
    }
    if (n.items != wanted)
        return false;
    for (const Entry& e : n.entries)
        if (e.label != NoteNumberText(e.ref.kind, e.ref.id) || e.names != QStringList{noteName(e.ref)})
            return false;
    return true;
}

QTextBlockFormat separatorFormat() {
    QTextBlockFormat f;
    f.setProperty(QTextFormat::BlockTrailingHorizontalRulerWidth, QTextLength(QTextLength::PercentageLength, 100));
    return f;
}

// Appends one note at the end of the document; returns where its text starts.
int appendEntry(QTextCursor& end, NoteRef ref, const QList<QTextDocumentFragment>& texts, QTextBlockFormat format) {
    format.clearProperty(QTextFormat::ObjectIndex);  // not part of a list of the text
    format.clearProperty(QTextFormat::PageBreakPolicy);
    format.clearProperty(QTextFormat::BlockTrailingHorizontalRulerWidth);
    end.insertBlock(format, QTextCharFormat());
    end.insertText(NoteNumberText(ref.kind, ref.id), entryFormat(ref));
    end.insertText(QStringLiteral(" "), QTextCharFormat());
    const int textStart = end.position();
    for (qsizetype i = 0; i < texts.size(); ++i) {
        if (i > 0)
            end.insertBlock();
        end.insertFragment(texts[i]);
    }
    return textStart;
}

// What a mark holds besides its number: after the number it had, or after any leading
// characters that can be part of a number.
QString typedIntoMark(const Mark& m) {
    const QString number = NoteNumberText(m.ref.kind, m.ref.id);
    if (m.text.startsWith(number))
        return m.text.mid(number.size());
    qsizetype digits = 0;
    while (digits < m.text.size() &&
           (m.ref.kind == NoteKind::Footnote ? m.text[digits].isDigit()
                                             : QStringLiteral("ivxlcdm").contains(m.text[digits])))
        ++digits;
    return m.text.mid(digits);
}

void rebuild(QTextDocument& doc, const Notes& n) {
    // Two notes with the same number (a copied paragraph) are both kept, one after the other.
    QHash<NoteRef, QList<QTextDocumentFragment>> texts;
    QHash<NoteRef, QTextBlockFormat> formats;
    for (const Entry& e : n.entries) {
        QTextCursor c(&doc);
        c.setPosition(e.textStart);
        c.setPosition(qMax(e.textStart, e.end), QTextCursor::KeepAnchor);
        texts[e.ref].append(c.selection());
        if (!formats.contains(e.ref))
            formats.insert(e.ref, e.blockFormat);
    }

    QTextCursor c(&doc);
    c.beginEditBlock();
    if (n.areaStart.isValid()) {
        // The area goes with the paragraph break before it.
        c.setPosition(qMax(0, n.areaStart.position() - 1));
        c.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
        c.removeSelectedText();
        if (n.areaStart.position() == 0)
            c.setBlockFormat(QTextBlockFormat());
    }
    // Marks from the last to the first, so that the positions still to come stay valid.
    QHash<int, NoteRef> newRef;  // index into n.marks
    int counts[2] = {0, 0};
    for (int i = 0; i < n.marks.size(); ++i)
        newRef.insert(i, {n.marks[i].ref.kind, ++counts[int(n.marks[i].ref.kind)]});
    for (int i = int(n.marks.size()) - 1; i >= 0; --i) {
        const Mark& m = n.marks[i];
        const NoteRef ref = newRef.value(i);
        QTextCursor mc(&doc);
        mc.setPosition(m.start);
        mc.setPosition(m.end, QTextCursor::KeepAnchor);
        mc.insertText(NoteNumberText(ref.kind, ref.id), markFormat(m.format, ref));
        // Text typed into a mark is the user's: it stays, as plain text after the number.
        const QString typed = typedIntoMark(m);
        if (!typed.isEmpty())
            mc.insertText(typed, WithoutNoteNumber(m.format));
    }
    if (!n.marks.isEmpty()) {
        c.movePosition(QTextCursor::End);
        for (NoteKind kind : {NoteKind::Footnote, NoteKind::Endnote}) {
            bool first = true;
            for (int i = 0; i < n.marks.size(); ++i) {
                if (n.marks[i].ref.kind != kind)
                    continue;
                if (first)
                    c.insertBlock(separatorFormat(), QTextCharFormat());
                first = false;
                appendEntry(c, newRef.value(i), texts.value(n.marks[i].ref), formats.value(n.marks[i].ref));
            }
        }
    }
    c.endEditBlock();
}

// The note a paragraph of the notes area belongs to: its own number or the nearest one before.
std::optional<NoteRef> noteOfBlock(QTextBlock b) {
    for (; b.isValid(); b = b.previous()) {
        if (std::optional<Entry> e = entryOf(b))
            return e->ref;
    }
    return std::nullopt;
}

// The smallest number no mark or note of the kind uses (always small, whatever the document).
int freeId(const Notes& n, NoteKind kind) {
    QSet<int> used;
    for (const Mark& m : n.marks)
        if (m.ref.kind == kind)
            used.insert(m.ref.id);
    for (const Entry& e : n.entries)
        if (e.ref.kind == kind)
            used.insert(e.ref.id);
    int id = 1;
    while (used.contains(id))
        ++id;
    return id;
}

}  // namespace

QString NoteNumberText(NoteKind kind, int number) {
    if (kind == NoteKind::Footnote || number < 1 || number > 3999)
        return QString::number(number);
    static const struct {
        int value;
        const char* letters;
    } kRoman[] = {{1000, "m"}, {900, "cm"}, {500, "d"}, {400, "cd"}, {100, "c"}, {90, "xc"}, {50, "l"},
                  {40, "xl"},  {10, "x"},   {9, "ix"},  {5, "v"},    {4, "iv"},  {1, "i"}};
    QString text;
    for (const auto& r : kRoman)
        for (; number >= r.value; number -= r.value)
            text += QLatin1String(r.letters);
    return text;
}

QTextCursor InsertFootnote(QTextCursor& cursor) {
    return InsertNote(cursor, NoteKind::Footnote);
}
QTextCursor InsertEndnote(QTextCursor& cursor) {
    return InsertNote(cursor, NoteKind::Endnote);
}

QTextCursor InsertNote(QTextCursor& cursor, NoteKind kind) {
    QTextDocument* doc = cursor.document();
    if (!doc || IsInNoteText(cursor))
        return {};
    const Notes before = scan(*doc);
    const int at = cursor.selectionEnd();
    // Marks are numbered by their order, so the new one's number is known before renumbering.
    int number = 1;
    for (const Mark& m : before.marks)
        if (m.ref.kind == kind && m.start < at)
            ++number;

    cursor.beginEditBlock();
    cursor.setPosition(at);
    QTextCharFormat base = cursor.charFormat();
    base.setAnchor(false);
    base.clearProperty(QTextFormat::AnchorHref);
    base.clearProperty(QTextFormat::AnchorName);
    // A number no note has yet: renumbering gives it its empty note.
    const NoteRef fresh{kind, freeId(before, kind)};
    cursor.insertText(NoteNumberText(kind, fresh.id), markFormat(base, fresh));
    RenumberNotes(*doc);
    cursor.endEditBlock();

    const Notes after = scan(*doc);
    const NoteRef ref{kind, number};
    for (const Mark& m : after.marks)
        if (m.ref == ref)
            cursor.setPosition(m.end);
    for (const Entry& e : after.entries) {
        if (e.ref == ref) {
            QTextCursor text(doc);
            text.setPosition(e.textStart);
            return text;
        }
    }
    return {};
}

bool IsOnNoteMark(const QTextCursor& cursor) {
    if (cursor.isNull() || IsInNoteText(cursor))
        return false;
    const QTextBlock b = cursor.block();
    const int pos = cursor.position();
    for (const Mark& m : marksIn(b))
        if (m.start <= pos && pos <= m.end)
            return true;
    return false;
}

bool IsInNoteText(const QTextCursor& cursor) {
    if (cursor.isNull() || !cursor.document())
        return false;
    const QTextBlock area = areaStartBlock(*cursor.document());
    return area.isValid() && cursor.block().blockNumber() >= area.blockNumber();
}

QTextCursor EditNote(const QTextCursor& cursor) {
    if (!IsOnNoteMark(cursor))
        return {};
    const int pos = cursor.position();
    std::optional<NoteRef> ref;
    for (const Mark& m : marksIn(cursor.block()))
        if (!ref && m.start <= pos && pos <= m.end)
            ref = m.ref;
    const Notes n = scan(*cursor.document());
    for (const Entry& e : n.entries) {
        if (e.ref == *ref) {
            QTextCursor text(cursor.document());
            text.setPosition(e.textStart);
            return text;
        }
    }
    return {};
}

QTextCursor ReturnToNote(const QTextCursor& cursor) {
    if (!IsInNoteText(cursor))
        return {};
    const std::optional<NoteRef> ref = noteOfBlock(cursor.block());
    if (!ref)
        return {};
    const Notes n = scan(*cursor.document());
    for (const Mark& m : n.marks) {
        if (m.ref == *ref) {
            QTextCursor back(cursor.document());
            back.setPosition(m.end);
            return back;
        }
    }
    return {};
}

bool IsNoteNumberFormat(const QTextCharFormat& format) {
    const QString href = format.anchorHref();
    return parseHref(href, false) || parseHref(href, true);
}

QTextCharFormat WithoutNoteNumber(QTextCharFormat format) {
    if (!IsNoteNumberFormat(format))
        return format;
    format.setAnchor(false);
    format.clearProperty(QTextFormat::AnchorHref);
    format.clearProperty(QTextFormat::AnchorName);
    format.clearProperty(QTextFormat::TextVerticalAlignment);
    format.clearProperty(QTextFormat::TextUnderlineStyle);
    format.clearProperty(QTextFormat::FontUnderline);
    format.clearForeground();
    return format;
}

bool RenumberNotes(QTextDocument& doc) {
    const Notes n = scan(doc);
    if (inOrder(n))
        return false;
    rebuild(doc, n);
    return true;
}

}  // namespace kv::editor
