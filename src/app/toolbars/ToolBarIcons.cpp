/*
 * Supplies the icons of tool bar items. toolIcon uses the desktop theme's icon for standard names
 * and otherwise falls back to drawnIcon, which looks the name up in a fixed recipe table and wraps
 * the recipe in a DrawnIconEngine. The engine paints at whatever size is asked: drawBase draws the
 * pictogram with coordinates as fractions of the target rectangle, then the sign is drawn centred
 * and bold in the recipe's colour over it. The disabled mode greys and fades both parts.
 */
#include "app/toolbars/ToolBarIcons.h"

#include <QFont>
#include <QHash>
#include <QIconEngine>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace kv::toolbars {

namespace {

// What the drawn icon shows: a pictogram and a short sign over it, in one colour.
enum class Base { None, Page, Folder, Table, Lines, Box, Window };

// Copied by value into each engine, so an engine keeps no link to the table. sign points to a
// string literal with static lifetime, so the copy stays valid.
struct Recipe {
    Base base;
    const char* sign;  // UTF-8, at most two characters; may be empty
    QRgb colour;
};

// QRgb values are 0xAARRGGBB; every one here has alpha ff, so each ink is fully opaque.
constexpr QRgb kBlue = 0xff2d5fa8, kGreen = 0xff2e7d32, kRed = 0xffc62828, kOrange = 0xffe07b00, kPurple = 0xff6a3d9a,
               kGrey = 0xff505a64, kTeal = 0xff00838f;

// Built once on the first call (a function-local static) and looked up by exact name. A name
// missing here gets drawnIcon's default recipe. An entry with an empty sign draws only its
// pictogram, and a Base::None entry draws only its sign.
const QHash<QString, Recipe>& recipes() {
    static const QHash<QString, Recipe> table = {
        {"document-new", {Base::Page, "+", kGreen}},
        {"document-open", {Base::Folder, "", kOrange}},
        {"kv-examples", {Base::Page, "?", kBlue}},
        {"kv-read-only", {Base::Page, "\xF0\x9F\x94\x92", kGrey}},
        {"dialog-password", {Base::None, "\xE2\x9A\xBF", kOrange}},
        {"kv-optimize", {Base::Box, "\xE2\x87\xB2", kGreen}},
        {"kv-repair", {Base::Box, "\xE2\x9C\x9A", kRed}},
        {"application-exit", {Base::Window, "\xE2\x9C\x95", kRed}},
        {"folder-new", {Base::Folder, "+", kGreen}},
        {"kv-note-new", {Base::Page, "+", kBlue}},
        {"kv-rename", {Base::Box, "ab", kBlue}},
        {"edit-delete", {Base::None, "\xE2\x9C\x95", kRed}},
        {"system-search", {Base::None, "\xF0\x9F\x94\x8D", kBlue}},
        {"go-up", {Base::None, "\xE2\x86\x91", kBlue}},
        {"go-down", {Base::None, "\xE2\x86\x93", kBlue}},
        {"document-export", {Base::Page, "\xE2\x86\x92", kGreen}},
        {"document-import", {Base::Page, "\xE2\x86\x90", kBlue}},
        {"document-properties", {Base::Page, "i", kBlue}},
        {"kv-insert-file", {Base::Page, "\xE2\x86\x93", kOrange}},
        {"document-save-as", {Base::Page, "\xE2\x86\x97", kGreen}},
        {"document-save", {Base::Box, "\xE2\x86\x93", kBlue}},
        {"document-print", {Base::Box, "\xE2\x8E\x99", kGrey}},
        {"kv-statistics", {Base::None, "\xE2\x88\x91", kPurple}},
        {"kv-background", {Base::Page, "\xE2\x96\x92", kTeal}},
        {"kv-background-color", {Base::Page, "\xE2\x97\x90", kOrange}},
        {"kv-page-numbers", {Base::Page, "#", kBlue}},
        {"document-page-setup", {Base::Page, "\xE2\x96\xAD", kGrey}},
        {"kv-box", {Base::Box, "\xE2\x96\xBE", kGrey}},
        {"edit-undo", {Base::None, "\xE2\x86\xB6", kBlue}},
        {"edit-redo", {Base::None, "\xE2\x86\xB7", kBlue}},
        {"edit-cut", {Base::None, "\xE2\x9C\x82", kGrey}},
        {"edit-copy", {Base::Page, "\xE2\x9D\x90", kBlue}},
        {"edit-paste", {Base::Box, "\xE2\x86\x93", kOrange}},
        {"edit-select-all", {Base::Lines, "\xE2\xAC\x9A", kBlue}},
        {"edit-find", {Base::None, "\xF0\x9F\x94\x8D", kGrey}},
        {"edit-find-replace", {Base::None, "\xE2\x87\x84", kGrey}},
        {"kv-object-position", {Base::Lines, "\xE2\x96\xA3", kPurple}},
        {"kv-object-properties", {Base::Box, "\xE2\x96\xA3", kBlue}},
        {"kv-view-normal", {Base::Lines, "", kGrey}},
        {"kv-view-web", {Base::Window, "\xF0\x9F\x8C\x90", kBlue}},
        {"kv-view-pages", {Base::Page, "", kGrey}},
        {"document-print-preview", {Base::Page, "\xF0\x9F\x94\x8D", kBlue}},
        {"kv-thumbnails", {Base::None, "\xE2\x96\xA6", kGrey}},
        {"zoom-fit-width", {Base::Page, "\xE2\x86\x94", kBlue}},
        {"zoom-fit-best", {Base::Page, "\xE2\xA4\xA2", kBlue}},
        {"kv-portrait", {Base::Page, "\xE2\x86\x95", kGrey}},
        {"kv-landscape", {Base::Box, "\xE2\x86\x94", kGrey}},
        {"kv-edit-header", {Base::Page, "\xE2\x96\x94", kBlue}},
        {"kv-edit-footer", {Base::Page, "\xE2\x96\x81", kBlue}},
        {"kv-edit-body", {Base::Page, "\xE2\x89\xA1", kBlue}},
        {"kv-pilcrow", {Base::None, "\xC2\xB6", kGrey}},
        {"kv-ruler", {Base::None, "\xE2\x8A\xA2", kGrey}},
        {"kv-margins", {Base::Page, "\xE2\x96\xA2", kGrey}},
        {"kv-toolbar", {Base::Window, "\xE2\x80\xA6", kGrey}},
        {"kv-horizontal-line", {Base::None, "\xE2\x80\x94", kGrey}},
        {"insert-image", {Base::Box, "\xE2\x96\xB2", kGreen}},
        {"kv-symbol", {Base::None, "\xCE\xA9", kPurple}},
        {"kv-table", {Base::Table, "", kBlue}},
        {"kv-soft-break", {Base::None, "\xE2\x86\xB5", kGrey}},
        {"kv-anchor", {Base::None, "\xE2\x9A\x93", kBlue}},
        {"insert-link", {Base::None, "\xF0\x9F\x94\x97", kBlue}},
        {"kv-remove-link", {Base::None, "\xE2\x9B\x93", kRed}},
        {"kv-page-break", {Base::Page, "\xE2\x80\x95", kBlue}},
        {"kv-remove-page-break", {Base::Page, "\xE2\x9C\x95", kRed}},
        {"kv-footnote", {Base::Lines, "\xC2\xB9", kBlue}},
        {"kv-endnote", {Base::Lines, "\xE1\xB5\x83", kBlue}},
        {"kv-edit-note", {Base::Lines, "\xE2\x9C\x8E", kBlue}},
        {"kv-return-to-note", {Base::Lines, "\xE2\x86\xA9", kBlue}},
        {"kv-styles", {Base::None, "A\xC2\xB6", kPurple}},
        {"kv-style-add", {Base::None, "A+", kPurple}},
        {"edit-clear", {Base::None, "A\xE2\x9C\x95", kRed}},
        {"kv-clear-text-format", {Base::None, "a\xE2\x9C\x95", kRed}},
        {"kv-style-inspector", {Base::Window, "A", kPurple}},
        {"preferences-desktop-font", {Base::None, "Aa", kGrey}},
        {"kv-font-color", {Base::None, "A", kRed}},
        {"kv-highlight", {Base::None, "ab", kOrange}},
        {"format-text-bold", {Base::None, "B", kGrey}},
        {"format-text-italic", {Base::None, "I", kGrey}},
        {"format-text-underline", {Base::None, "U", kGrey}},
        {"format-text-strikethrough", {Base::None, "S", kGrey}},
        {"kv-overline", {Base::None, "O", kGrey}},
        {"kv-subscript", {Base::None, "x\xE2\x82\x82", kGrey}},
        {"kv-superscript", {Base::None, "x\xC2\xB2", kGrey}},
        {"kv-grow-font", {Base::None, "A\xE2\x86\x91", kGrey}},
        {"kv-shrink-font", {Base::None, "A\xE2\x86\x93", kGrey}},
        {"kv-all-caps", {Base::None, "AB", kGrey}},
        {"kv-change-case", {Base::None, "Aa", kBlue}},
        {"kv-hidden-text", {Base::None, "a\xE2\x80\xA6", kGrey}},
        {"format-text-direction-ltr", {Base::None, "a\xE2\x86\x92", kGrey}},
        {"format-text-direction-rtl",
         {Base::None,
          "\xE2\x86\x90"
          "a",
          kGrey}},
        {"kv-paragraph", {Base::None, "\xC2\xB6", kBlue}},
        {"kv-borders", {Base::Box, "", kGrey}},
        {"kv-fill", {Base::Box, "\xE2\x96\x92", kOrange}},
        {"format-justify-left", {Base::Lines, "\xE2\x86\x90", kGrey}},
        {"format-justify-center", {Base::Lines, "\xE2\x86\x94", kGrey}},
        {"format-justify-right", {Base::Lines, "\xE2\x86\x92", kGrey}},
        {"format-justify-fill", {Base::Lines, "", kGrey}},
        {"kv-lists", {Base::Lines, "1.", kBlue}},
        {"kv-bullets", {Base::Lines, "\xE2\x80\xA2", kBlue}},
        {"kv-numbering", {Base::Lines, "1", kBlue}},
        {"kv-spacing-1", {Base::Lines, "1", kGrey}},
        {"kv-spacing-15", {Base::Lines, "1\xC2\xBD", kGrey}},
        {"kv-spacing-2", {Base::Lines, "2", kGrey}},
        {"format-indent-more", {Base::Lines, "\xE2\x86\xA6", kBlue}},
        {"format-indent-less", {Base::Lines, "\xE2\x86\xA4", kBlue}},
        {"kv-word-wrap", {Base::Lines, "\xE2\x86\xA9", kGrey}},
        {"kv-paragraph-ltr", {Base::None, "\xC2\xB6\xE2\x86\x92", kGrey}},
        {"kv-paragraph-rtl", {Base::None, "\xE2\x86\x90\xC2\xB6", kGrey}},
        {"kv-clear-left", {Base::Box, "\xE2\x87\xA4", kGrey}},
        {"kv-clear-right", {Base::Box, "\xE2\x87\xA5", kGrey}},
        {"kv-clear-both", {Base::Box, "\xE2\x86\x94", kGrey}},
        {"kv-clear-none", {Base::Box, "\xE2\x9C\x95", kGrey}},
        {"kv-table-properties", {Base::Table, "i", kBlue}},
        {"kv-column-left", {Base::Table, "\xE2\x86\x90", kGreen}},
        {"kv-column-right", {Base::Table, "\xE2\x86\x92", kGreen}},
        {"kv-row-above", {Base::Table, "\xE2\x86\x91", kGreen}},
        {"kv-row-below", {Base::Table, "\xE2\x86\x93", kGreen}},
        {"kv-delete-columns", {Base::Table, "\xE2\x87\xB9", kRed}},
        {"kv-delete-rows", {Base::Table, "\xE2\x87\xB3", kRed}},
        {"kv-delete-table", {Base::Table, "\xE2\x9C\x95", kRed}},
        {"kv-merge-cells", {Base::Table, "\xE2\x86\x92\xE2\x86\x90", kBlue}},
        {"kv-split-cell", {Base::Table, "\xE2\x86\x90\xE2\x86\x92", kBlue}},
        {"kv-split-table", {Base::Table, "\xE2\x80\x95", kOrange}},
        {"kv-select-cell", {Base::Table, "\xE2\x96\xAA", kBlue}},
        {"kv-select-columns", {Base::Table, "\xE2\x95\x91", kBlue}},
        {"kv-select-rows", {Base::Table, "\xE2\x95\x90", kBlue}},
        {"kv-select-table", {Base::Table, "\xE2\x96\xA3", kBlue}},
        {"kv-cell-default", {Base::Box, "\xE2\x80\xA2", kGrey}},
        {"kv-cell-top", {Base::Box, "\xE2\x96\x94", kGrey}},
        {"kv-cell-middle", {Base::Box, "\xE2\x80\x94", kGrey}},
        {"kv-cell-bottom", {Base::Box, "\xE2\x96\x81", kGrey}},
        {"kv-rotate-0", {Base::Box, "A", kGrey}},
        {"kv-rotate-90", {Base::Box, "\xE2\x86\xBB", kGrey}},
        {"kv-rotate-180", {Base::Box, "\xE2\x87\x85", kGrey}},
        {"kv-rotate-270", {Base::Box, "\xE2\x86\xBA", kGrey}},
        {"kv-border-left", {Base::None, "\xE2\x96\x8F", kBlue}},
        {"kv-border-top", {Base::None, "\xE2\x96\x94", kBlue}},
        {"kv-border-right", {Base::None, "\xE2\x96\x95", kBlue}},
        {"kv-border-bottom", {Base::None, "\xE2\x96\x81", kBlue}},
        {"kv-border-all", {Base::Table, "", kBlue}},
        {"kv-border-none", {Base::None, "\xE2\xAC\x9A", kGrey}},
        {"kv-grid-lines", {Base::None, "\xE2\x8C\x97", kGrey}},
        {"view-sort-ascending", {Base::None, "\xE2\x87\x85", kBlue}},
        {"kv-table-to-text", {Base::Table, "\xE2\x86\x92", kOrange}},
        {"tools-check-spelling", {Base::None, "\xE2\x9C\x93", kGreen}},
        {"kv-auto-spell", {Base::None, "ab\xE2\x9C\x93", kGreen}},
        {"kv-spell-options", {Base::Box, "\xE2\x9C\x93", kGreen}},
        {"kv-thesaurus", {Base::Page, "\xE2\x89\x88", kPurple}},
        {"kv-speech", {Base::None, "\xF0\x9F\x94\x8A", kBlue}},
        {"kv-clipboard", {Base::Box, "\xE2\x9D\x90", kOrange}},
        {"kv-screenshot", {Base::Window, "\xE2\x8C\x97", kTeal}},
        {"kv-file-viewer", {Base::Window, "\xF0\x9F\x91\x81", kTeal}},
        {"kv-open-internal", {Base::Window, "\xE2\x86\x98", kTeal}},
        {"kv-open-external", {Base::Window, "\xE2\x86\x97", kTeal}},
        {"list-add", {Base::None, "+", kGreen}},
        {"kv-separator", {Base::None, "\xE2\x94\x82", kGrey}},
        {"help-contents", {Base::None, "?", kBlue}},
        {"go-home", {Base::None, "\xE2\x8C\x82", kBlue}},
        {"help-about", {Base::None, "i", kBlue}},
        {"kv-file-type", {Base::Page, "\xE2\x9C\x93", kGreen}},
        {"kv-auto-load", {Base::Folder, "\xE2\x86\xBB", kBlue}},
        {"kv-clear-list", {Base::Lines, "\xE2\x9C\x95", kRed}},
        {"kv-start-window", {Base::Window, "\xE2\x96\xB8", kBlue}},
        {"kv-tray", {Base::Window, "\xE2\x86\x98", kGrey}},
        {"kv-show-window", {Base::Window, "\xE2\x86\x96", kBlue}},
        {"kv-confirm", {Base::Page, "?", kOrange}},
        {"kv-menu-ext-view", {Base::Lines, "\xE2\x96\xA4", kPurple}},
        {"kv-paste-text", {Base::Box, "T", kOrange}},
        {"kv-paste-special", {Base::Box, "\xE2\x98\x85", kOrange}},
        {"document-open-recent", {Base::Folder, "\xE2\x8C\x9A", kBlue}},
        {"preferences-desktop-locale", {Base::None, "\xE2\x80\xB9A\xE2\x80\xBA", kBlue}},
        {"kv-system-tool", {Base::Box, "\xE2\x9A\x99", kGrey}},
        {"kv-attachment", {Base::Page, "\xF0\x9F\x93\x8E", kTeal}},
        {"kv-zoom", {Base::None, "%", kBlue}},
        {"kv-option", {Base::Box, "\xE2\x80\xA2", kBlue}},
    };
    return table;
}

// All geometry is given as fractions of r, so one drawing serves every size. The outline pen is a
// sixteenth of the width but at least 1: 1.375 at 22 px and exactly 1 at 16 px. The fill is white
// unless a case overrides it; ink is used only by the table's inner grid.
void drawBase(QPainter& p, Base base, const QRectF& r, const QColor& ink) {
    const QColor line(0x50, 0x5a, 0x64);
    p.setPen(QPen(line, std::max(1.0, r.width() / 16.0)));
    p.setBrush(Qt::white);
    const qreal w = r.width(), h = r.height();
    switch (base) {
        case Base::None:
            return;
        // A sheet inset 18% at the sides and 6% at top and bottom, with its top-right corner cut
        // off. fold is 28% of the width, so at w = 22 the top edge stops 6.16 px short of the
        // right edge and the cut drops the same 6.16 px.
        case Base::Page: {
            QPainterPath path;
            const qreal fold = w * 0.28;
            path.moveTo(r.left() + w * 0.18, r.top() + h * 0.06);
            path.lineTo(r.right() - w * 0.18 - fold, r.top() + h * 0.06);
            path.lineTo(r.right() - w * 0.18, r.top() + h * 0.06 + fold);
            path.lineTo(r.right() - w * 0.18, r.bottom() - h * 0.06);
            path.lineTo(r.left() + w * 0.18, r.bottom() - h * 0.06);
            path.closeSubpath();
            p.drawPath(path);
            return;
        }
        // The tab runs along the top at 22% height from 6% to 40% of the width, then slopes down
        // to 50%, where the body's top edge at 32% height begins.
        case Base::Folder: {
            p.setBrush(QColor(0xf4, 0xc4, 0x5a));
            QPainterPath path;
            path.moveTo(r.left() + w * 0.06, r.top() + h * 0.22);
            path.lineTo(r.left() + w * 0.4, r.top() + h * 0.22);
            path.lineTo(r.left() + w * 0.5, r.top() + h * 0.32);
            path.lineTo(r.right() - w * 0.06, r.top() + h * 0.32);
            path.lineTo(r.right() - w * 0.06, r.bottom() - h * 0.12);
            path.lineTo(r.left() + w * 0.06, r.bottom() - h * 0.12);
            path.closeSubpath();
            p.drawPath(path);
            return;
        }
        // The frame is drawn with the grey outline pen before the pen changes. The lines at one
        // and two thirds of each side, in lightened ink with a width of w/20 but at least 1, split
        // it into three by three cells.
        case Base::Table: {
            const QRectF t = r.adjusted(w * 0.08, h * 0.14, -w * 0.08, -h * 0.14);
            p.drawRect(t);
            p.setPen(QPen(ink.lighter(130), std::max(1.0, w / 20.0)));
            for (int i = 1; i < 3; ++i) {
                p.drawLine(QPointF(t.left() + t.width() * i / 3, t.top()),
                           QPointF(t.left() + t.width() * i / 3, t.bottom()));
                p.drawLine(QPointF(t.left(), t.top() + t.height() * i / 3),
                           QPointF(t.right(), t.top() + t.height() * i / 3));
            }
            return;
        }
        // Four strokes at 20%, 40%, 60% and 80% of the height. The second and fourth (odd i) end
        // at 75% of the width and the others at 90%, which gives the ragged look of text lines.
        case Base::Lines: {
            p.setPen(QPen(line.lighter(150), std::max(1.0, h / 12.0)));
            for (int i = 0; i < 4; ++i) {
                const qreal y = r.top() + h * (0.2 + 0.2 * i);
                p.drawLine(QPointF(r.left() + w * 0.1, y), QPointF(r.right() - w * (i % 2 ? 0.25 : 0.1), y));
            }
            return;
        }
        case Base::Box:
            // Inset 10% at the sides and 16% at top and bottom; the corner radii are 10% of the
            // width and height.
            p.drawRoundedRect(r.adjusted(w * 0.1, h * 0.16, -w * 0.1, -h * 0.16), w * 0.1, h * 0.1);
            return;
        // A frame inset 6% and 12%, with its top fifth filled as a title bar. The brush change
        // does not leak out because paint restores the painter afterwards.
        case Base::Window: {
            const QRectF f = r.adjusted(w * 0.06, h * 0.12, -w * 0.06, -h * 0.12);
            p.drawRect(f);
            p.setBrush(QColor(0x2d, 0x5f, 0xa8));
            p.drawRect(QRectF(f.left(), f.top(), f.width(), f.height() * 0.2));
            return;
        }
    }
}

class DrawnIconEngine : public QIconEngine {
public:
    explicit DrawnIconEngine(const Recipe& recipe) : m_recipe(recipe) {}

    // save and restore leave the caller's pen, brush, font and opacity as they were. Only the
    // disabled mode changes the drawing; the other modes and the state draw as normal.
    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State) override {
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        painter->setRenderHint(QPainter::TextAntialiasing);
        QColor ink = QColor::fromRgba(m_recipe.colour);
        // The disabled look replaces the recipe colour with a fixed grey and also lowers the
        // opacity for both pictogram and sign.
        if (mode == QIcon::Disabled)
            ink = QColor(0xa0, 0xa0, 0xa0);
        if (mode == QIcon::Disabled)
            painter->setOpacity(0.55);
        drawBase(*painter, m_recipe.base, rect, ink);
        const QString sign = QString::fromUtf8(m_recipe.sign);
        if (!sign.isEmpty()) {
            QFont font = painter->font();
            font.setBold(true);
            // sign.size() counts UTF-16 units, so a character outside the Basic Multilingual Plane
            // counts as two and gets the smaller share. At height 22, one sign unit alone gives 17
            // px; over a pictogram, 22 × 0.64 gives 14 px. Two units over a pictogram give 10 px,
            // and the floor of 6 px applies when the rectangle is very small.
            const qreal share = sign.size() > 1 ? 0.58 : 0.8;
            font.setPixelSize(std::max(6, int(rect.height() * (m_recipe.base == Base::None ? share : share * 0.8))));
            painter->setFont(font);
            painter->setPen(ink);
            painter->drawText(rect, Qt::AlignCenter, sign);
        }
        painter->restore();
    }

    // Starts from a transparent pixmap so only the drawn strokes are opaque, then paints over the
    // whole size from the origin.
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        QPixmap out(size);
        out.fill(Qt::transparent);
        QPainter painter(&out);
        paint(&painter, QRect(QPoint(0, 0), size), mode, state);
        return out;
    }

    // A new engine with its own copy of the recipe.
    QIconEngine* clone() const override { return new DrawnIconEngine(m_recipe); }
    QString key() const override { return QStringLiteral("KvDrawnIcon"); }

private:
    Recipe m_recipe;
};

}  // namespace

// A null name gives a null icon. A name missing from the table gives a plain box with no sign in
// the default colour, which is the same value as kGrey. The QIcon takes ownership of the engine.
QIcon drawnIcon(const char* name) {
    if (!name)
        return {};
    const Recipe recipe = recipes().value(QString::fromLatin1(name), Recipe{Base::Box, "", 0xff505a64});
    return QIcon(new DrawnIconEngine(recipe));
}

// For example, "document-new" comes from the theme when the theme has it, and is otherwise drawn
// as a page with its sign. A "kv-" name is always drawn. A standard name that is neither in the
// theme nor in the table falls through to the default drawn box.
QIcon toolIcon(const char* name) {
    if (!name)
        return {};
    const QString themeName = QString::fromLatin1(name);
    // Our own names ("kv-...") are not in any theme.
    if (!themeName.startsWith(QLatin1String("kv-")) && QIcon::hasThemeIcon(themeName))
        return QIcon::fromTheme(themeName);
    return drawnIcon(name);
}

}  // namespace kv::toolbars
