/*
 * Adds three buttons under the editor's vertical scroll bar. Up and down call step; the middle
 * button opens a popup grid of kinds, which is built on first use. choose stores the kind. step
 * then sends it to one of three places: pages go through the PageView, Text goes to the find bar's
 * searches, and every other kind goes to nextObjectPosition over the document. A language change
 * deletes the popup, so it is rebuilt with new captions.
 */
#include "editor/find/ObjectBrowser.h"

#include "editor/find/FindBar.h"
#include "editor/view/NoteEditor.h"
#include "editor/view/PageView.h"
#include "i18n/Translator.h"

#include <QFrame>
#include <QGridLayout>
#include <QScrollBar>
#include <QTextCursor>
#include <QToolButton>
#include <QVBoxLayout>

namespace kv::editor {
namespace {

// Pairs a browse kind with the translation key of its button caption.
struct KindCaption {
    BrowseKind kind;
    const char* key;
};

// Four columns of two, as the choice window shows them.
constexpr KindCaption kKinds[] = {
    {BrowseKind::Pages, "links.browsePages"},           {BrowseKind::Tables, "links.browseTables"},
    {BrowseKind::Pictures, "links.browsePictures"},     {BrowseKind::Headlines, "links.browseHeadlines"},
    {BrowseKind::Hyperlinks, "links.browseHyperlinks"}, {BrowseKind::Text, "links.browseText"},
    {BrowseKind::Footnotes, "links.browseFootnotes"},   {BrowseKind::Endnotes, "links.browseEndnotes"}};

}  // namespace

ObjectBrowser::ObjectBrowser(NoteEditor* editor, FindBar* findBar, QObject* parent)
    : QObject(parent), m_editor(editor), m_findBar(findBar) {
    auto* buttons = new QWidget(editor);
    buttons->setObjectName(QStringLiteral("ObjectBrowser"));
    auto* layout = new QVBoxLayout(buttons);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_up = new QToolButton(buttons);
    m_up->setObjectName(QStringLiteral("BrowseUp"));
    m_up->setArrowType(Qt::UpArrow);
    m_select = new QToolButton(buttons);
    m_select->setObjectName(QStringLiteral("BrowseSelect"));
    m_select->setText(QStringLiteral("\u25CF"));
    m_down = new QToolButton(buttons);
    m_down->setObjectName(QStringLiteral("BrowseDown"));
    m_down->setArrowType(Qt::DownArrow);
    // The buttons are square, as wide as the scroll bar, so they line up with its column.
    const int side = editor->verticalScrollBar()->sizeHint().width();
    for (QToolButton* button : {m_up, m_select, m_down}) {
        button->setAutoRaise(true);
        button->setFixedSize(side, side);
        layout->addWidget(button);
    }
    editor->addScrollBarWidget(buttons, Qt::AlignBottom);
    connect(m_up, &QToolButton::clicked, this, [this] { step(false); });
    connect(m_down, &QToolButton::clicked, this, [this] { step(true); });
    connect(m_select, &QToolButton::clicked, this, &ObjectBrowser::showChoices);
    connect(&i18n::Translator::instance(), &i18n::Translator::languageChanged, this, &ObjectBrowser::retranslate);
    retranslate();
}

void ObjectBrowser::retranslate() {
    m_up->setToolTip(i18n::text("links.browsePrevious"));
    m_select->setToolTip(i18n::text("links.browseSelect"));
    m_down->setToolTip(i18n::text("links.browseNext"));
    // Deleting nullptr does nothing. The next showChoices builds the grid again with the current
    // language.
    delete m_choices;
    m_choices = nullptr;
}

void ObjectBrowser::showChoices() {
    if (!m_choices) {
        // Qt::Popup closes the frame when the user clicks outside it.
        m_choices = new QFrame(m_editor, Qt::Popup);
        m_choices->setFrameShape(QFrame::StyledPanel);
        auto* grid = new QGridLayout(m_choices);
        int index = 0;
        for (const KindCaption& entry : kKinds) {
            auto* button = new QToolButton(m_choices);
            button->setText(i18n::text(entry.key));
            button->setAutoRaise(true);
            // Row-major placement: 8 entries fill 2 rows of 4. Index 5 (Text) lands in row 1,
            // column 1.
            grid->addWidget(button, index / 4, index % 4);
            connect(button, &QToolButton::clicked, this, [this, kind = entry.kind] {
                m_choices->hide();
                choose(kind);
            });
            ++index;
        }
    }
    m_choices->adjustSize();
    // The popup's top-right corner is placed at the select button's bottom-right corner, in global
    // coordinates.
    const QPoint under = m_select->mapToGlobal(QPoint(m_select->width(), m_select->height()));
    m_choices->move(under - QPoint(m_choices->width(), 0));
    m_choices->show();
}

void ObjectBrowser::choose(BrowseKind kind) {
    m_kind = kind;
    if (kind == BrowseKind::Text) {
        // Focus goes back to the editor first. showWithSelection then searches down only when
        // there is a selection.
        m_editor->setFocus();
        m_findBar->showWithSelection();
        return;
    }
    step(true);
}

bool ObjectBrowser::stepPage(bool forward) {
    PageView* view = m_editor->pageView();
    // Pages count from 1, so a backward step on page 1 gives 0 and returns false without moving.
    const int page = view->caretPlace().page + (forward ? 1 : -1);
    if (page < 1 || page > view->pageCount())
        return false;
    view->showPage(page);
    // After the page is shown, the caret goes to the text at the top centre of the viewport.
    m_editor->setTextCursor(m_editor->cursorForPosition(QPoint(m_editor->viewport()->width() / 2, 1)));
    return true;
}

bool ObjectBrowser::step(bool forward) {
    // Until a kind is chosen, steps go by page.
    const BrowseKind kind = m_kind.value_or(BrowseKind::Pages);
    if (kind == BrowseKind::Pages)
        return stepPage(forward);
    if (kind == BrowseKind::Text)
        return forward ? m_findBar->searchDown() : m_findBar->searchUp();
    const QTextCursor caret = m_editor->textCursor();
    // Forward steps start at the caret position; backward steps start at the selection's start.
    const std::optional<int> position =
        nextObjectPosition(*m_editor->document(), kind, forward ? caret.position() : caret.selectionStart(), forward);
    // No object that way: the caret is left unchanged.
    if (!position)
        return false;
    QTextCursor to(m_editor->document());
    to.setPosition(*position);
    m_editor->setTextCursor(to);
    m_editor->ensureCursorVisible();
    return true;
}

}  // namespace kv::editor
