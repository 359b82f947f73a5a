/*
 * Lays a frameless, transparent QTextEdit over the editor's viewport and swaps documents into it:
 * the page view's own document of a part while that part is edited, and a private idle document
 * otherwise. start() records the part and a page index taken from the caret, tells the view which
 * part is being edited, then places and shows the editor. place() runs on every page, resize or
 * scroll change but acts only while a part is open. close() reads the stored text before it
 * detaches, restores the idle document, gives the focus back and emits closed().
 */
#include "editor/page/InPlacePartEditor.h"

#include "editor/note/NoteBody.h"
#include "editor/view/NoteEditor.h"

#include <QKeyEvent>
#include <QScrollBar>
#include <QTextDocument>

namespace kv::editor {

InPlacePartEditor::InPlacePartEditor(NoteEditor* editor)
    : QObject(editor), m_editor(editor), m_edit(new QTextEdit(editor->viewport())), m_idle(new QTextDocument(m_edit)) {
    m_edit->setObjectName(QStringLiteral("PartEditor"));
    m_edit->setFrameStyle(QFrame::NoFrame);
    m_edit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_edit->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The page and the band's frame show through.
    QPalette palette = m_edit->palette();
    palette.setColor(QPalette::Base, Qt::transparent);
    m_edit->setPalette(palette);
    m_edit->viewport()->setAutoFillBackground(false);
    m_edit->installEventFilter(this);
    m_edit->setDocument(m_idle);
    m_edit->hide();
    PageView* view = m_editor->pageView();
    connect(view, &PageView::pagesChanged, this, &InPlacePartEditor::place);
    connect(view, &PageView::resized, this, &InPlacePartEditor::place);
    connect(m_editor->verticalScrollBar(), &QScrollBar::valueChanged, this, &InPlacePartEditor::place);
    connect(m_editor->horizontalScrollBar(), &QScrollBar::valueChanged, this, &InPlacePartEditor::place);
}

void InPlacePartEditor::start(PagePart part) {
    close();
    PageView* view = m_editor->pageView();
    // m_page is the caret's page number less one; this same index goes to setEditedPart() and
    // partRect().
    m_page = view->caretPlace().page - 1;
    m_part = part;
    QTextDocument* doc = view->partDocument(part);
    m_edit->setDocument(doc);
    m_edit->setReadOnly(m_editor->isReadOnly());
    // This connection is made for each document and cut again in close(), so an earlier part stops
    // emitting edited().
    connect(doc, &QTextDocument::contentsChanged, this, &InPlacePartEditor::edited);
    view->setEditedPart(part, m_page);
    place();
    m_edit->show();
    m_edit->setFocus();
}

QString InPlacePartEditor::html() const {
    return m_part ? storedHtmlOf(*m_edit->document()) : QString();
}

void InPlacePartEditor::close() {
    if (!m_part)
        return;
    const PagePart part = *m_part;
    // Read before m_part is reset, because html() returns an empty string once no part is open.
    const QString text = html();
    disconnect(m_edit->document(), nullptr, this, nullptr);
    m_part.reset();
    m_edit->hide();
    // The view keeps owning its document.
    m_edit->setDocument(m_idle);
    m_editor->pageView()->setEditedPart(std::nullopt);
    m_editor->setFocus();
    emit closed(part, text);
}

void InPlacePartEditor::place() {
    if (!m_part)
        return;
    m_edit->setGeometry(m_editor->pageView()->partRect(*m_part, m_page));
}

bool InPlacePartEditor::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_edit && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        close();
        // Escape is consumed here, so the text edit never sees it.
        return true;
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace kv::editor
