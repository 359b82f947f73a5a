// The edit form's links and find commands: following a clicked link, the find bar's actions.

#include "editor/EditForm.h"

#include "editor/find/ObjectBrowser.h"
#include "editor/links/AnchorsWindow.h"
#include "editor/links/HyperlinkDialog.h"
#include "editor/note/LinkEditing.h"
#include "editor/note/LinkTargets.h"
#include "editor/view/NoteEditor.h"
#include "i18n/OwnText.h"
#include "i18n/Translator.h"

#include <QAction>
#include <QDesktopServices>
#include <QMessageBox>
#include <QTextBlock>
#include <QUrl>

namespace kv::editor {

// An empty function given here makes warnLink fall back to its message box and followLink fall
// back to QDesktopServices.
void EditForm::setLinkHooks(LinkWarning warning, SystemOpener opener) {
    m_linkWarning = std::move(warning);
    m_systemOpener = std::move(opener);
}

void EditForm::warnLink(const QString& target) {
    // Every "%s" in the translated caption becomes the target. The message goes to the hook when
    // one is set, otherwise to a warning box parented to the top-level window.
    const QString message = i18n::text("links.cannotNavigate").replace(QStringLiteral("%s"), target);
    if (m_linkWarning)
        m_linkWarning(message);
    else
        QMessageBox::warning(window(), i18n::text("links.error"), message);
}

bool EditForm::goToAnchor(const QString& name) {
    // anchorPosition reports a negative position when the document has no anchor of that name;
    // nothing moves then.
    const int position = anchorPosition(*m_editor->document(), name);
    if (position < 0)
        return false;
    QTextCursor caret(m_editor->document());
    caret.setPosition(position);
    // The caret is placed before scrolling, so ensureCursorVisible works on the new caret after
    // scrollToAnchor has moved the view.
    m_editor->setTextCursor(caret);
    m_editor->scrollToAnchor(name);
    m_editor->ensureCursorVisible();
    return true;
}

void EditForm::followLink(const QString& target) {
    // Each link kind returns on its own except Web, Mail and File, which break out of the switch
    // to be handed to the system below.
    const LinkTarget link = parseLinkTarget(target);
    switch (link.kind) {
        case LinkTargetKind::Anchor:
            if (!goToAnchor(link.anchor))
                warnLink(target);
            return;
        case LinkTargetKind::Node:
            if (!link.id)
                return;
            // A link into the note shown now goes straight to its anchor.
            if (*link.id == m_current && !isLoadingNote()) {
                if (link.hasAnchor)
                    goToAnchor(link.anchor);
                return;
            }
            // Set before the signal, so whoever shows the note on nodeLinkFollowed already finds
            // the anchor to scroll to.
            m_pendingAnchor = link.anchor;
            emit nodeLinkFollowed(*link.id);
            return;
        case LinkTargetKind::Attachment:
            if (link.id)
                emit attachmentLinkFollowed(*link.id);
            return;
        case LinkTargetKind::Inert:
            warnLink(target);
            return;
        case LinkTargetKind::Web:
        case LinkTargetKind::Mail:
        case LinkTargetKind::File:
            break;
    }
    const QUrl url =
        link.kind == LinkTargetKind::File && !link.address.startsWith(QLatin1String("file:"), Qt::CaseInsensitive)
            ? QUrl::fromLocalFile(link.address)
            : QUrl(link.address);
    const bool opened = m_systemOpener ? m_systemOpener(url) : QDesktopServices::openUrl(url);
    if (!opened)
        warnLink(link.address);
}

QList<QAction*> EditForm::findActions() const {
    return {m_search, m_findNext, m_findPrevious};
}

void EditForm::createFindActions() {
    // Needs m_editor and m_findBar to exist already, so this must run after they are made.
    m_browser = new ObjectBrowser(m_editor, m_findBar, this);
    m_search = new QAction(this);
    m_search->setObjectName(QStringLiteral("ActionSearch"));
    m_search->setShortcut(QKeySequence::Find);
    connect(m_search, &QAction::triggered, m_findBar, &FindBar::activate);
    m_findNext = new QAction(this);
    m_findNext->setObjectName(QStringLiteral("ActionFindNext"));
    m_findNext->setShortcut(QKeySequence(Qt::Key_F3));
    m_findPrevious = new QAction(this);
    m_findPrevious->setObjectName(QStringLiteral("ActionFindPrevious"));
    // Shift+F3 changes the case of the text in the editor; in the find bar it searches up.
    // With nothing to search for yet, the keys open the bar as the Search command does.
    const auto searchOr = [this](bool down) {
        // Hidden bar or blank search text (spaces only count as blank): open the bar instead of
        // searching.
        if (!m_findBar->isVisible() || m_findBar->searchText().trimmed().isEmpty())
            m_findBar->activate();
        else if (down)
            m_findBar->searchDown();
        else
            m_findBar->searchUp();
    };
    connect(m_findNext, &QAction::triggered, this, [searchOr] { searchOr(true); });
    connect(m_findPrevious, &QAction::triggered, this, [searchOr] { searchOr(false); });
    // Added to the form so their shortcuts work here even when no menu holds the actions.
    addActions(findActions());
    const auto retranslate = [this] {
        m_search->setText(i18n::text("toolbars.find"));
        m_findNext->setText(i18n::text("links.findNext"));
        m_findPrevious->setText(i18n::text("links.findPrevious"));
    };
    // Run once for the current language, then again on every language change.
    retranslate();
    connect(&i18n::Translator::instance(), &i18n::Translator::languageChanged, this, retranslate);
}

QList<QAction*> EditForm::linkActions() const {
    return {m_insertLink, m_removeLinks, m_anchorsAction};
}

AnchorsWindow* EditForm::anchorsWindow() {
    // Made on first use and kept; later calls return the same window.
    if (!m_anchors) {
        m_anchors = new AnchorsWindow(m_editor, this);
        m_anchors->setWindowFlag(Qt::Tool);
        connect(m_editor, &QTextEdit::cursorPositionChanged, m_anchors, &AnchorsWindow::caretMoved);
        connect(this, &EditForm::noteLoaded, m_anchors, [this] { m_anchors->noteLoaded(true); });
        connect(this, &EditForm::noteShown, m_anchors,
                [this](qint64 id) { m_anchors->noteLoaded(id != 0 && !isLoadingNote()); });
        // The signals for the note already shown were sent before this window existed, so its
        // state is set here once.
        m_anchors->noteLoaded(m_current != 0 && !isLoadingNote());
    }
    return m_anchors;
}

bool EditForm::editHyperlink() {
    if (m_current == 0 || m_editor->isReadOnly())
        return false;
    QTextCursor cursor = m_editor->textCursor();
    selectLinkAt(cursor);
    const QString selected = cursor.selectedText();
    // Only plain text of one paragraph can be retyped here.
    const bool plain =
        !selected.contains(QChar::ParagraphSeparator) && !selected.contains(QChar::ObjectReplacementCharacter);
    HyperlinkDialog dialog(m_kb, m_current, this);
    dialog.setLinkText(plain ? selected : QString(), plain);
    // With a selection, the format before the selection's end is used; without one, the editor's
    // current format. An existing link's target prefills the dialog.
    const QTextCharFormat at = cursor.hasSelection() ? cursor.charFormat() : m_editor->currentCharFormat();
    if (at.isAnchor())
        dialog.setTarget(at.anchorHref());
    // Cancel or a blank target leaves the text as it was.
    if (dialog.exec() != QDialog::Accepted || dialog.target().trimmed().isEmpty())
        return false;
    applyLink(cursor, plain ? dialog.linkText() : QString(), dialog.target());
    // Writes the edited cursor back so the editor's caret and selection follow the change.
    m_editor->setTextCursor(cursor);
    return true;
}

void EditForm::createLinkActions() {
    m_insertLink = new QAction(this);
    m_insertLink->setObjectName(QStringLiteral("ActionInsertLink"));
    // Ctrl+K opens the same dialog as the Hyperlink command.
    m_insertLink->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_K));
    connect(m_insertLink, &QAction::triggered, this, [this] { editHyperlink(); });
    m_removeLinks = new QAction(this);
    m_removeLinks->setObjectName(QStringLiteral("ActionRemoveLinks"));
    connect(m_removeLinks, &QAction::triggered, this, [this] {
        // Works on the editor's current selection, and only with a note shown in a writable
        // editor.
        if (m_current != 0 && !m_editor->isReadOnly())
            removeLinks(m_editor->textCursor());
    });
    m_anchorsAction = new QAction(this);
    m_anchorsAction->setObjectName(QStringLiteral("ActionInsertAnchor"));
    connect(m_anchorsAction, &QAction::triggered, this, [this] {
        // Show, raise and activate bring the tool window to the front even when it was already
        // open.
        AnchorsWindow* window = anchorsWindow();
        window->show();
        window->raise();
        window->activateWindow();
    });
    addActions(linkActions());
    const auto retranslate = [this] {
        m_anchorsAction->setText(i18n::own(i18n::OwnText::Anchors));
        m_anchorsAction->setStatusTip(i18n::own(i18n::OwnText::AnchorsHint));
        m_insertLink->setText(i18n::text("toolbars.hyperlink"));
        m_removeLinks->setText(i18n::text("toolbars.removeHyperlinks"));
    };
    retranslate();
    connect(&i18n::Translator::instance(), &i18n::Translator::languageChanged, this, retranslate);
}

}  // namespace kv::editor
