/*
 * Reads and writes a note's view and page settings as text properties. Each read falls back to a
 * default when the property is missing, is not an integer or is out of range. Each write stores a
 * decimal number or the boolean text. The file also holds pure helpers for the view: the per-mode
 * settings table, the ruler cycle, the zoom box text and status-bar formatting.
 */
#include "editor/layout/ViewSettings.h"

#include "editor/layout/MeasureUnits.h"
#include "editor/layout/PageFormats.h"
#include "editor/note/NoteDocument.h"
#include "store/BoolText.h"

#include <QLocale>
#include <QtMath>

namespace kv::editor {

namespace {

std::optional<int> readInt(const NoteDocument& note, const char* name) {
    bool ok = false;
    // The value is trimmed before parsing, so " 3 " reads 3; empty or non-numeric text gives
    // nothing.
    const int value = note.property(QString::fromLatin1(name)).trimmed().toInt(&ok);
    return ok ? std::optional<int>(value) : std::nullopt;
}

int readIntOr(const NoteDocument& note, const char* name, int fallback) {
    return readInt(note, name).value_or(fallback);
}

bool readBoolOr(const NoteDocument& note, const char* name, bool fallback) {
    return parseBoolText(note.property(QString::fromLatin1(name)).trimmed(), fallback);
}

void writeInt(NoteDocument& note, const char* name, int value) {
    note.setProperty(QString::fromLatin1(name), QString::number(value));
}

void writeBool(NoteDocument& note, const char* name, bool value) {
    note.setProperty(QString::fromLatin1(name), boolText(value));
}

}  // namespace

ViewMode ReadViewMode(const NoteDocument& note) {
    const int v = readIntOr(note, "ViewMode", 0);
    // The stored integers are the enum values, so 0..3 map directly; 5 or -1 gives Normal.
    return v >= 0 && v <= 3 ? ViewMode(v) : ViewMode::Normal;
}

void WriteViewMode(NoteDocument& note, ViewMode mode) {
    writeInt(note, "ViewMode", int(mode));
}

ZoomMode ReadZoomMode(const NoteDocument& note) {
    const int v = readIntOr(note, "ZoomMode", 2);
    return v >= 0 && v <= 2 ? ZoomMode(v) : ZoomMode::Custom;
}

int ReadZoomPercent(const NoteDocument& note) {
    const int v = readIntOr(note, "ZoomPercent", 100);
    // Zero and negatives give 100, while a positive value is clamped; 3 reads as 10 and 900 as
    // 500.
    return v <= 0 ? 100 : qBound(kMinZoomPercent, v, kMaxZoomPercent);
}

void WriteZoom(NoteDocument& note, ZoomMode mode, int percent) {
    writeInt(note, "ZoomMode", int(mode));
    // The fit modes leave the old "ZoomPercent" in place, so switching back to Custom reads the
    // last custom value.
    if (mode == ZoomMode::Custom)
        writeInt(note, "ZoomPercent", percent);
}

int ReadPageFormat(const NoteDocument& note) {
    const int v = readIntOr(note, "PageFormat", kDefaultPageFormat);
    return v >= 0 && v < kPageFormatCount ? v : kDefaultPageFormat;
}

void WritePageFormat(NoteDocument& note, int index) {
    // The index is stored unchecked; ReadPageFormat replaces an out-of-range one with A4 on the
    // next read.
    writeInt(note, "PageFormat", index);
}

int ZoomPercentFromText(const QString& text) {
    bool ok = false;
    // Whatever the last character is, it is dropped: "150%" gives 150, but "150" gives 15.
    // Negative results are not clamped here.
    const int v = text.left(text.size() - 1).trimmed().toInt(&ok);
    return ok && v != 0 ? v : 100;
}

QString ZoomText(double percent) {
    // qRound rounds halves away from zero, so 149.5 shows as "150%".
    return QString::number(qRound(percent)) + u'%';
}

std::optional<int> PageNumbers::numberOfPage(int page) const {
    if (!visible || page < first)
        return std::nullopt;
    // With first 3 and fromNumber 1, page 3 shows 1 and page 5 shows 3, while pages 1 and 2 show
    // nothing.
    return page - first + fromNumber;
}

PageNumbers ReadPageNumbers(const NoteDocument& note) {
    // Every field starts from its struct default, and only alignments, the font name and the size
    // are checked. first and fromNumber are taken as read.
    PageNumbers n;
    n.visible = readBoolOr(note, "PageNoVisible", n.visible);
    n.first = readIntOr(note, "PageNoFirst", n.first);
    n.fromNumber = readIntOr(note, "PageNoFromNumber", n.fromNumber);
    n.hAlign = readIntOr(note, "PageNoHAlign", n.hAlign);
    if (n.hAlign < 0 || n.hAlign > 2)
        n.hAlign = 1;
    // Any value but 0, unreadable ones included, means bottom.
    n.vAlign = readIntOr(note, "PageNoVAlign", n.vAlign) == 0 ? 0 : 1;
    const QString font = note.property(QStringLiteral("PageNoFontName")).trimmed();
    if (!font.isEmpty())
        n.fontName = font;
    n.fontSize = readIntOr(note, "PageNoFontSize", n.fontSize);
    if (n.fontSize <= 0)
        n.fontSize = 8;
    n.bold = readBoolOr(note, "PageNoFontStyleBold", n.bold);
    n.italic = readBoolOr(note, "PageNoFontStyleItalic", n.italic);
    n.underline = readBoolOr(note, "PageNoFontStyleUnderline", n.underline);
    n.strikeOut = readBoolOr(note, "PageNoFontStyleStrikeOut", n.strikeOut);
    return n;
}

void WritePageNumbers(NoteDocument& note, const PageNumbers& n) {
    // Every field is written, including the defaults, so a later read gives back exactly this
    // struct.
    writeBool(note, "PageNoVisible", n.visible);
    writeInt(note, "PageNoFirst", n.first);
    writeInt(note, "PageNoFromNumber", n.fromNumber);
    writeInt(note, "PageNoHAlign", n.hAlign);
    writeInt(note, "PageNoVAlign", n.vAlign);
    note.setProperty(QStringLiteral("PageNoFontName"), n.fontName);
    writeInt(note, "PageNoFontSize", n.fontSize);
    writeBool(note, "PageNoFontStyleBold", n.bold);
    writeBool(note, "PageNoFontStyleItalic", n.italic);
    writeBool(note, "PageNoFontStyleUnderline", n.underline);
    writeBool(note, "PageNoFontStyleStrikeOut", n.strikeOut);
}

ViewModeSettings ViewModeSettingsOf(ViewMode mode) {
    switch (mode) {
        case ViewMode::Web:
            // The braces follow the field order of ViewModeSettings. Web lets the page follow the
            // window in width and format, with no frame, no paging, one column, and the format box
            // and fit commands off.
            return {false, true, true, false, false, 0, 0, 0, false, false, 1, false, false, false};
        case ViewMode::Pages:
            // Pages and Preview differ only in the first field, preview.
            return {false, false, false, true, true, 20, 5, 25, true, true, 0, true, true, true};
        case ViewMode::Preview:
            return {true, false, false, true, true, 20, 5, 25, true, true, 0, true, true, true};
        case ViewMode::Normal:
            break;
    }
    // Normal: no frame or paging, a side bound of 20, and the format box and fit commands on.
    return {false, false, false, false, false, 20, 0, 0, false, false, 0, false, true, true};
}

Rulers NextRulers(Rulers r) {
    if (!r.horizontal && !r.vertical)
        return {true, false};
    if (r.horizontal && !r.vertical)
        return {true, true};
    if (r.horizontal && r.vertical)
        return {false, true};
    // Only vertical-only reaches this point, so it returns to none; the struct default (both) goes
    // to vertical only.
    return {false, false};
}

QString FillNumbers(QString pattern, std::initializer_list<int> numbers) {
    qsizetype from = 0;
    for (int n : numbers) {
        // The search resumes after the inserted text, so digits already filled in are never taken
        // for a place.
        const qsizetype at = pattern.indexOf(QLatin1String("%d"), from);
        // More numbers than places: the rest are ignored; fewer: the remaining "%d" stay, so "Page
        // %d of %d" with {3} gives "Page 3 of %d".
        if (at < 0)
            break;
        const QString text = QString::number(n);
        pattern.replace(at, 2, text);
        from = at + text.size();
    }
    return pattern;
}

QString PositionText(double value) {
    // The language's decimal separator, as the other numbers on screen.
    return TrimmedNumber(value, 2).replace(QLatin1Char('.'), QLocale().decimalPoint());
}

}  // namespace kv::editor
