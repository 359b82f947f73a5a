/*
 * Keeps the two rulers of a RulerArea in step with the editor: the page's position and size, its
 * margins, the units and the caret marker. The constructor re-emits margin drags as
 * marginsDragged, tagged with the ruler's orientation, and forwards menu choices as rulersChosen
 * and unitChosen. It also connects page changes, resizes, caret moves and scrolling to refresh.
 * refresh recomputes everything from the page layout and view geometry each time, so the calls can
 * come in any order. Having the area as parent means the object is deleted along with it.
 */
#include "editor/page/EditorRulers.h"

#include "editor/layout/PageFormats.h"
#include "editor/note/NoteDocument.h"
#include "editor/page/Ruler.h"
#include "editor/page/RulerArea.h"
#include "editor/page/RulerMenu.h"
#include "editor/view/NoteEditor.h"
#include "editor/view/PageView.h"

#include <QEvent>
#include <QScrollBar>
#include <QTimer>

namespace kv::editor {

EditorRulers::EditorRulers(NoteEditor* editor, RulerArea* area, const PageLayout& layout)
    : QObject(area), m_editor(editor), m_area(area), m_layout(layout) {
    // Each ruler's own menu goes through connectMenu. The lambda captures the ruler so that the
    // signal carries its orientation.
    for (Ruler* ruler : {m_area->horizontal(), m_area->vertical()}) {
        connectMenu(ruler->menu());
        connect(ruler, &Ruler::marginsChanged, this,
                [this, ruler](double start, double end) { emit marginsDragged(ruler->orientation(), start, end); });
    }
    PageView* view = m_editor->pageView();
    connect(view, &PageView::pagesChanged, this, &EditorRulers::refresh);
    connect(view, &PageView::resized, this, &EditorRulers::refresh);
    connect(m_editor, &QTextEdit::cursorPositionChanged, this, &EditorRulers::refresh);
    connect(m_editor->verticalScrollBar(), &QScrollBar::valueChanged, this, &EditorRulers::refresh);
    connect(m_editor->horizontalScrollBar(), &QScrollBar::valueChanged, this, &EditorRulers::refresh);
    // A change of writing direction moves the scroll bar to the other side: the page moves.
    m_editor->installEventFilter(this);
}

bool EditorRulers::eventFilter(QObject* watched, QEvent* event) {
    // A zero-delay single shot defers refresh until the event loop has laid the widgets out again.
    // The event is passed on, not consumed.
    if (watched == m_editor && event->type() == QEvent::LayoutDirectionChange)
        QTimer::singleShot(0, this, &EditorRulers::refresh);  // after the widgets were laid out again
    return QObject::eventFilter(watched, event);
}

void EditorRulers::connectMenu(RulerMenu* menu) {
    // m_menus keeps every menu so that setRulers and refresh can update all of them. addMenu also
    // copies the current rulers choice and unit into a menu added later.
    m_menus.append(menu);
    connect(menu, &RulerMenu::rulersChoiceChanged, this, &EditorRulers::rulersChosen);
    connect(menu, &RulerMenu::unitChosen, this, &EditorRulers::unitChosen);
}

void EditorRulers::addMenu(RulerMenu* menu) {
    connectMenu(menu);
    menu->setRulers(m_area->rulers());
    menu->setUnit(m_layout.unit);
}

void EditorRulers::setRulers(Rulers rulers) {
    m_area->setRulers(rulers);
    for (RulerMenu* menu : m_menus)
        menu->setRulers(rulers);
    refresh();
}

void EditorRulers::refresh() {
    const PageView* view = m_editor->pageView();
    const PageGeometry& g = view->geometry();
    // Layout dots per inch over 25.4 mm per inch: 96 dpi gives about 3.78 pixels per mm.
    const double pixelsPerMm = g.layoutDpi / 25.4;
    m_area->setUnit(m_layout.unit);
    for (RulerMenu* menu : m_menus)
        menu->setUnit(m_layout.unit);
    QSizeF pageMm = PageFormatSizeMm(m_layout.pageFormat);
    // Landscape swaps the page's sides, so 210 × 297 becomes 297 × 210.
    if (m_layout.landscape)
        pageMm.transpose();

    // Layout coordinates to the editor's: past the viewport's margins, less the scrolling.
    const QPoint viewport = m_editor->viewport()->geometry().topLeft();
    const QPointF origin(viewport.x() - m_editor->horizontalScrollBar()->value(),
                         viewport.y() - m_editor->verticalScrollBar()->value());
    const CaretPlace caret = view->caretPlace();
    // Paged views index pages from 0, one less than caretPlace's page; an unpaged view uses page
    // 0.
    const QRectF page = g.pageRect(g.paged ? caret.page - 1 : 0).translated(origin);
    const QRect cursor = m_editor->cursorRect();
    // Rulers and editor meet in the area: editor points go through it.
    const QPoint pageCorner = m_editor->mapTo(m_area, page.topLeft().toPoint());
    const QPoint caretCorner = m_editor->viewport()->mapTo(m_area, cursor.topLeft());

    const struct {
        Ruler* ruler;
        double length, start, end;
    } rulers[] = {{m_area->horizontal(), pageMm.width(), m_layout.marginLeft, m_layout.marginRight},
                  {m_area->vertical(), pageMm.height(), m_layout.marginTop, m_layout.marginBottom}};
    // The horizontal ruler takes the page width, left and right margins and x positions; the
    // vertical one takes the height, top and bottom margins and y positions.
    for (const auto& r : rulers) {
        const bool across = r.ruler->orientation() == Qt::Horizontal;
        const QPoint pageAt = r.ruler->mapFrom(m_area, pageCorner);
        const QPoint caretAt = r.ruler->mapFrom(m_area, caretCorner);
        r.ruler->setPixelsPerMm(pixelsPerMm);
        r.ruler->setPageLength(r.length);
        r.ruler->setMargins(r.start, r.end);
        r.ruler->setPageOffset(across ? pageAt.x() : pageAt.y());
        r.ruler->setMarker(across ? caretAt.x() : caretAt.y());
    }
}

}  // namespace kv::editor
