#include "viewerlib/ViewerNotePanel.h"

#include "editor/find/FindBar.h"
#include "editor/layout/PagePrinter.h"
#include "editor/layout/ViewSettings.h"
#include "editor/note/LinkEditing.h"
#include "editor/note/NoteBody.h"
#include "editor/note/NotePictures.h"
#include "editor/note/NoteText.h"
#include "editor/note/NoteTextDocument.h"
#include "editor/view/NoteEditor.h"
#include "editor/view/PageView.h"
#include "exchange/NotePdf.h"
#include "viewerlib/ViewerLanguage.h"

#include <QCheckBox>
#include <QLabel>
#include <QPrintDialog>
#include <QPrinter>
#include <QToolButton>
#include <QVBoxLayout>

namespace kv::viewerlib {
using namespace kv::editor;

ViewerNotePanel::ViewerNotePanel(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("EditPanel"));
    m_editor = new NoteEditor(this);
    m_editor->setObjectName(QStringLiteral("NoteView"));
    m_editor->setReadOnly(true);
    m_editor->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard |
                                      Qt::LinksAccessibleByMouse);
    // Pictures come from the file by name; web addresses are never fetched.
    m_editor->noteDocument()->setPictureLoader(
        [this](const QString& name) { return m_kb ? LoadPictureFromLink(*m_kb, name) : QByteArray(); });
    m_editor->setPictureFetch([](const QUrl&, std::function<void(const QByteArray&)> done) { done({}); });
    connect(m_editor, &NoteEditor::linkClicked, this, &ViewerNotePanel::linkClicked);

    m_findBar = new FindBar(m_editor, this);
    m_findBar->setObjectName(QStringLiteral("FindBar"));
    // The viewer's search wraps round at the end once, without asking, and finding nothing is
    // shown by the count alone.
    m_findBar->setWrapQuestion([](const QString&) { return true; });
    m_findBar->setNotice([](const QString&) {});
    m_findBar->hide();

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_editor, 1);
    layout->addWidget(m_findBar);
}

Status ViewerNotePanel::showNote(qint64 id) {
    clear();
    if (!m_kb)
        return makeError(NotFound, QStringLiteral("No file is open."));
    auto blob = ReadNoteText(*m_kb, id);
    if (!blob)
        return blob.error();
    m_noteId = id;
    if (blob->isEmpty()) {
        m_note = NoteDocument{};
        applyView();
        return {};
    }
    auto note = LoadNoteDocument(*blob);
    if (!note) {
        applyView();
        return note.error();
    }
    m_note = std::move(*note);
    loadHtmlInto(*m_editor->document(), m_note.bodyHtml, m_note.layout);
    m_editor->document()->clearUndoRedoStacks();
    m_editor->moveCursor(QTextCursor::Start);
    applyView();
    return {};
}

void ViewerNotePanel::applyView() {
    // For reading: continuous pages as wide as the window, white, no frames or gaps; the note's
    // own header, footer and page numbers stay for printing.
    QPalette palette = m_editor->palette();
    palette.setColor(QPalette::Base, Qt::white);
    m_editor->setPalette(palette);
    PageView* view = m_editor->pageView();
    view->setShowAnchors(false);
    view->setShowGridLines(false);
    view->apply(readingLayout(), ViewMode::Web, m_zoom);
}

PageLayout ViewerNotePanel::readingLayout() const {
    // The text runs the width of the window with a narrow margin; the note's own margins are
    // for paper and stay with printing and export.
    PageLayout reading = m_note.layout;
    reading.marginLeft = reading.marginRight = reading.marginTop = reading.marginBottom = 5;
    return reading;
}

void ViewerNotePanel::clear() {
    m_findBar->closeBar();
    m_editor->document()->clear();
    m_note = NoteDocument{};
    m_noteId = 0;
}

void ViewerNotePanel::setZoom(int percent) {
    m_zoom = percent;
    m_editor->pageView()->apply(readingLayout(), ViewMode::Web, m_zoom);
}

bool ViewerNotePanel::goToAnchor(const QString& name) {
    const int position = anchorPosition(*m_editor->document(), name);
    if (position < 0)
        return false;
    QTextCursor caret(m_editor->document());
    caret.setPosition(position);
    m_editor->setTextCursor(caret);
    m_editor->scrollToAnchor(name);
    m_editor->ensureCursorVisible();
    return true;
}

void ViewerNotePanel::activateSearch() {
    m_findBar->activate();
}

void ViewerNotePanel::findFirst(const QString& text, bool matchCase, bool wholeWords) {
    m_findBar->findDown(text, FindOptions{matchCase, wholeWords});
}

void ViewerNotePanel::retranslate(const ViewerCaptions& captions) {
    // The find bar in the viewer's own words: its label, direction buttons and options.
    if (auto* label = m_findBar->findChild<QLabel*>())
        label->setText(captions.text(ViewerText::Search) + u':');
    if (auto* down = m_findBar->findChild<QToolButton*>(QStringLiteral("FindDown")))
        down->setToolTip(captions.text(ViewerText::SeekDown));
    if (auto* up = m_findBar->findChild<QToolButton*>(QStringLiteral("FindUp")))
        up->setToolTip(captions.text(ViewerText::SeekUp));
    const QList<QCheckBox*> boxes = m_findBar->findChildren<QCheckBox*>(Qt::FindDirectChildrenOnly);
    if (boxes.size() >= 2) {
        boxes[0]->setText(captions.text(ViewerText::CharacterCase));
        boxes[1]->setText(captions.text(ViewerText::OnlyWords));
    }
}

void ViewerNotePanel::print(const QString& title) {
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(title);
    QPrintDialog dialog(&printer, window());
    if (dialog.exec() != QDialog::Accepted)
        return;
    QTextDocument header, footer;
    loadHtmlInto(header, m_note.headerHtml, m_note.layout);
    loadHtmlInto(footer, m_note.footerHtml, m_note.layout);
    PrintParts parts;
    parts.body = m_editor->document();
    parts.header = &header;
    parts.footer = &footer;
    parts.layout = m_note.layout;
    parts.numbers = ReadPageNumbers(m_note);
    (void)PaintPages(parts, printer);
}

Status ViewerNotePanel::exportPdf(const QString& path, const QString& title) {
    // The stored note, as the PDF writer reads it: the body as the view holds it.
    NoteDocument note = m_note;
    note.bodyHtml = storedHtmlOf(*m_editor->document());
    exchange::NotePdfSource source;
    source.note = &note;
    source.knowledgeBase = m_kb;
    source.noteId = m_noteId;
    source.title = title;
    return exchange::writeNotePdf(source, path);
}

}  // namespace kv::viewerlib
