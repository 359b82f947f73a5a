/*
 * Hosts the note editor between its rulers, with page thumbnails beside it and a find bar below,
 * and moves one note at a time between the knowledge base and the editor. OpenNote() is the single
 * switch point: it first saves or asks about the note being left, then either clears the editor or
 * loads the chosen note. Small notes are loaded in one step by applyLoadedNote(); large ones are
 * decoded by NoteDocumentLoader and then appended piece by piece, one per event-loop turn, by
 * appendNextPiece(). The flags m_current (0 means no note), m_readOnly, m_damaged and the loading
 * state together decide whether the editor, styles and page commands accept edits, and
 * updateModifiedState() turns them into the save action's state and the status text. m_loading
 * mutes updateModifiedState() while the document is being filled, and m_loadNumber stops queued
 * piece appends that belong to a note already left.
 */
#include "editor/EditForm.h"

#include "attachments/RenamePrompt.h"
#include "common/SettingsStore.h"
#include "editor/DefaultFontDialog.h"
#include "editor/EditActions.h"
#include "editor/StyleActions.h"
#include "editor/layout/MeasureUnits.h"
#include "editor/note/NoteDocumentLoader.h"
#include "editor/note/NotePictures.h"
#include "editor/note/NoteText.h"
#include "editor/note/NoteTextDocument.h"
#include "editor/page/EditorRulers.h"
#include "editor/page/InPlacePartEditor.h"
#include "editor/page/PageActions.h"
#include "editor/page/PageThumbnails.h"
#include "editor/page/RulerArea.h"
#include "editor/table/TableActions.h"
#include "editor/view/NoteEditor.h"
#include "editor/view/PageView.h"
#include "i18n/ErrorText.h"
#include "i18n/OwnText.h"
#include "i18n/Translator.h"
#include "spelling/SpellingActions.h"
#include "store/BoolText.h"
#include "store/KnowledgeBase.h"
#include "tree/NodeStore.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMessageBox>
#include <QSignalBlocker>
#include <QSplitter>
#include <QTimer>
#include <QVBoxLayout>
#include <QtEndian>

namespace kv::editor {
namespace {

// Settings section and key that persist the "Confirm changes" switch; it reads as on when nothing
// is stored yet.
const QString kSettings = QStringLiteral("Settings");
const QString kAskSave = QStringLiteral("AskSave");
// The note's own paragraph style templates travel with it as this property.
const QString kStyleTemplates = QStringLiteral("StyleTemplates");
const QString kDefaultFont = QStringLiteral("DefaultFont");
// Notes whose stored text is larger than this (uncompressed) load in the background; smaller
// ones load at once, faster than a round trip through a worker.
constexpr quint32 kBackgroundLoadBytes = 256 * 1024;

// The uncompressed size a stored note claims in its header (0 when it has none).
quint32 claimedPayloadSize(const QByteArray& blob) {
    // A blob shorter than 12 bytes has no header and gives 0, which always selects the synchronous
    // load. Otherwise bytes 8 to 11 are read as a little-endian unsigned count.
    return blob.size() >= 12 ? qFromLittleEndian<quint32>(blob.constData() + 8) : 0;
}

// Repainting stays off while a note is loaded or saved; back on when this goes out of scope.
class PaintSuspension {
public:
    // The destructor always turns updates back on; it does not restore whatever state the widget
    // had before.
    explicit PaintSuspension(QWidget* widget) : m_widget(widget) { m_widget->setUpdatesEnabled(false); }
    ~PaintSuspension() { m_widget->setUpdatesEnabled(true); }

private:
    QWidget* m_widget;
};

// The note's title for the save question and the page header; empty when it cannot be read.
QString nodeName(KnowledgeBase& kb, qint64 id) {
    // Looks the node up through NodeStore on each call, so a rename shows up at the next save
    // question or page header.
    auto node = NodeStore(kb).node(id);
    return node ? node->name : QString();
}

}  // namespace

EditForm::EditForm(KnowledgeBase& kb, QWidget* parent)
    : QWidget(parent)
    , m_kb(kb)
    , m_editor(new NoteEditor(this))
    , m_actions(new EditActions(m_editor, this))
    , m_styles(new StyleActions(m_editor, this))
    , m_spelling(new spelling::SpellingActions(m_editor, this))
    , m_loader(new NoteDocumentLoader(this))
    , m_findBar(new FindBar(m_editor, this)) {
    setObjectName(QStringLiteral("EditForm"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // The editor between its rulers, and the page thumbnails at its right.
    m_splitter = new QSplitter(Qt::Horizontal, this);
    m_splitter->setChildrenCollapsible(false);
    // The ruler area takes stretch factor 0 below, so it gets all spare width; the thumbnails
    // start hidden until applyPreferences() shows them.
    m_rulerArea = new RulerArea(m_editor, m_splitter);
    m_thumbnails = new PageThumbnails(m_splitter);
    m_thumbnails->hide();
    m_splitter->addWidget(m_rulerArea);
    m_splitter->addWidget(m_thumbnails);
    m_splitter->setStretchFactor(0, 1);
    layout->addWidget(m_splitter, 1);
    layout->addWidget(m_findBar);
    createFindActions();
    createLinkActions();
    createPictureActions();
    connect(m_editor, &NoteEditor::linkClicked, this, &EditForm::followLink);

    // Pictures referenced in a note are loaded by name from the knowledge base. New pictures go
    // through storePicture(), which yields their link name, or nullopt to refuse them.
    m_editor->noteDocument()->setPictureLoader([this](const QString& name) { return LoadPictureFromLink(m_kb, name); });
    m_editor->setPictureStore(
        [this](const QByteArray& data, const QString& extension) { return storePicture(data, extension); });

    // Starts disabled; only updateModifiedState() enables it, once the open note has changes.
    // Triggering it saves without asking.
    m_save = new QAction(this);
    m_save->setObjectName(QStringLiteral("ActionSave"));
    m_save->setShortcut(QKeySequence::Save);
    m_save->setEnabled(false);
    connect(m_save, &QAction::triggered, this, [this] { SaveNote(false); });
    m_askSave = new QAction(this);
    m_askSave->setObjectName(QStringLiteral("ActionAskSave"));
    m_askSave->setCheckable(true);
    m_askSave->setChecked(settings::ReadBool(kSettings, kAskSave, true));
    connect(m_askSave, &QAction::toggled, this, [](bool on) { settings::WriteBool(kSettings, kAskSave, on); });
    addAction(m_save);
    // Shortcuts work wherever the focus is inside the pane, with or without the menus.
    addActions(m_actions->allActions());
    addActions({m_styles->action(QStringLiteral("addStyle")), m_styles->action(QStringLiteral("clearFormat")),
                m_styles->action(QStringLiteral("clearTextFormat"))});
    // The name callback reads m_current when called, so it always gives the title of the note
    // currently shown.
    m_pages = new PageActions(
        m_editor, m_note, [this] { return nodeName(m_kb, m_current); }, this);
    addActions(m_pages->allActions());
    addActions(m_spelling->actions());
    // The header and the footer are spelled like the text.
    m_spelling->attach(m_pages->partEditor()->editor());
    // Each row pairs a page action id with a bool member of EditorPreferences through a
    // pointer-to-member. The loop below connects every row the same way: triggering the action
    // writes the flag, then applyPreferences() redraws.
    const struct {
        const char* id;
        bool EditorPreferences::*field;
    } switches[] = {{"thumbnails", &EditorPreferences::thumbnails},
                    {"specialCharacters", &EditorPreferences::specialCharacters},
                    {"marginsRect", &EditorPreferences::marginsRect},
                    {"showAnchors", &EditorPreferences::showAnchors}};
    // Grid lines are toggled from the table commands rather than through the switches table, but
    // they end in the same flag and redraw.
    connect(m_pages->tables(), &TableActions::gridLinesChanged, this, [this](bool on) {
        m_preferences.showGridLines = on;
        applyPreferences();
    });
    for (const auto& sw : switches)
        connect(m_pages->action(QLatin1String(sw.id)), &QAction::triggered, this, [this, field = sw.field](bool on) {
            m_preferences.*field = on;
            applyPreferences();
        });
    // Must run before applyPreferences(), which calls m_rulers, and wirePagePanels() is what
    // creates it.
    wirePagePanels();
    applyPreferences();
    // A zero-interval single-shot timer folds every caret move and page change of one event-loop
    // turn into a single updateCaretStatus() call; start() restarts a pending run instead of
    // queuing another.
    m_caretStatus = new QTimer(this);
    m_caretStatus->setSingleShot(true);
    m_caretStatus->setInterval(0);
    connect(m_caretStatus, &QTimer::timeout, this, &EditForm::updateCaretStatus);
    connect(m_editor, &QTextEdit::cursorPositionChanged, m_caretStatus, qOverload<>(&QTimer::start));
    connect(m_editor->pageView(), &PageView::pagesChanged, m_caretStatus, qOverload<>(&QTimer::start));
    // The context menu is the Edit menu, so that its captions come from our language tables.
    m_editor->setContextMenuPolicy(Qt::CustomContextMenu);
    // The menu is built on the stack for each request: edit commands first, then the optional
    // hook's items, spelling suggestions for the clicked word, and Page Setup last. exec() blocks
    // until the menu closes.
    connect(m_editor, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        QMenu menu(this);
        menu.addActions(editActions());
        if (m_contextMenuHook)
            m_contextMenuHook(&menu);
        m_spelling->addSuggestions(&menu, at);
        menu.addSeparator();
        menu.addAction(m_pages->action(QStringLiteral("pageSetup")));
        menu.exec(m_editor->viewport()->mapToGlobal(at));
    });

    connect(m_editor->document(), &QTextDocument::modificationChanged, this, &EditForm::updateModifiedState);
    connect(&i18n::Translator::instance(), &i18n::Translator::languageChanged, this, &EditForm::retranslate);
    // Starts with an empty, read-only editor and the texts in the current language.
    retranslate();
    clearEditor();
}

EditForm::~EditForm() = default;

QList<QAction*> EditForm::editActions() const {
    return m_actions->editActions();
}
QList<QAction*> EditForm::formatActions() const {
    return m_actions->formatActions();
}
QList<QAction*> EditForm::paragraphActions() const {
    return m_actions->paragraphActions();
}
QList<QAction*> EditForm::viewActions() const {
    return m_pages->viewActions();
}
QList<QAction*> EditForm::tableActions() const {
    return m_pages->tableActions();
}
QList<QAction*> EditForm::insertActions() const {
    return m_pages->insertActions();
}
QList<QAction*> EditForm::documentPageActions() const {
    return m_pages->documentActions();
}

bool EditForm::isModified() const {
    // A half-loaded document never counts as changed, so its partial text can never be saved or
    // asked about.
    return m_current != 0 && !isLoadingNote() && m_editor->document()->isModified();
}

bool EditForm::isLoadingNote() const {
    // Loading lasts from the moment the worker starts until the last decoded piece has been
    // appended.
    return m_loader->isBusy() || !m_pendingPieces.empty();
}

bool EditForm::confirmChanges() const {
    return m_askSave->isChecked();
}

// Ids of 0 or below mean "show no note"; asking again for the note already shown does nothing.
void EditForm::ShowNote(qint64 nodeId) {
    if (nodeId <= 0) {
        ShowNoNote();
        return;
    }
    if (nodeId == m_current)
        return;
    // OpenNote() fails only when the save question is cancelled or saving fails; the signal then
    // asks for the note still shown again.
    if (!OpenNote(nodeId)) {
        emit nodeRequested(m_current);
        return;
    }
    m_actions->setHasNote(true);
    m_spelling->setHasNote(true);
    m_styles->setEditable(!m_readOnly && !m_damaged && !isLoadingNote());
    m_pages->setReadOnly(m_readOnly || m_damaged || isLoadingNote());
    m_pages->setHasNote(true);
    m_pages->noteLoaded();
    emit noteShown(nodeId);
    // A background load emits noteLoaded later, from appendNextPiece(). A damaged note never emits
    // it.
    if (!isLoadingNote() && !m_damaged)
        emit noteLoaded(nodeId);
}

void EditForm::ShowNoNote() {
    // Leaving the current note can fail in the same way as in ShowNote(); the note then stays
    // shown.
    if (m_current != 0 && !OpenNote(0)) {
        emit nodeRequested(m_current);
        return;
    }
    m_actions->setHasNote(false);
    m_spelling->setHasNote(false);
    m_styles->setEditable(false);
    m_pages->setHasNote(false);
    // Nothing of the last note stays on screen: its header, footer, page numbers and pages.
    m_pages->noteLoaded();
    m_thumbnails->setPageCount(0);
    updateCaretStatus();
    setSaveEnabled(false);
    // On a read-only knowledge base the status keeps the read-only text that updateModifiedState()
    // set.
    if (!m_kb.isReadOnly()) {
        m_statusText.clear();
        emit statusTextChanged(m_statusText);
    }
    emit noteShown(0);
}

bool EditForm::mayLeaveNote() {
    if (m_current == 0)
        return true;
    // OpenNote(0) has already cleared the editor, so ShowNoNote() skips its own OpenNote() and
    // only resets the commands and panels.
    if (!OpenNote(0))
        return false;
    ShowNoNote();
    return true;
}

bool EditForm::OpenNote(qint64 nodeId) {
    // Negative ids are treated as "no note".
    if (nodeId < 0)
        nodeId = 0;
    // Only a writable, undamaged, changed note gets saved. SaveNote() returns true on "Don't
    // save", and the switch below then drops the changes.
    if (isModified() && !m_readOnly && !m_damaged && !m_kb.isReadOnly()) {
        // After a failed save the question is asked even with "Confirm changes" off, so that
        // the user can still leave the note by discarding its changes.
        if (!SaveNote(confirmChanges() || m_saveFailed))
            return false;
    }
    bool switched = false;
    {
        PaintSuspension suspension(m_editor);
        // For the same id nothing reloads; only the modified flag is cleared. switched stays
        // false, so the caller learns that nothing changed.
        if (nodeId != m_current) {
            m_current = nodeId;
            m_saveFailed = false;
            if (nodeId != 0)
                LoadNote();
            else
                clearEditor();
            switched = true;
        }
        m_editor->document()->setModified(false);
        setSaveEnabled(false);
    }
    // Only a load that finished synchronously can scroll here; a background load scrolls to the
    // anchor once its last piece is in.
    if (switched && !m_pendingAnchor.isEmpty() && !isLoadingNote()) {
        m_editor->scrollToAnchor(m_pendingAnchor);
        m_pendingAnchor.clear();
    }
    updateModifiedState();
    return switched;
}

void EditForm::clearEditor() {
    // A load still running belongs to the note being left: its text must never arrive.
    ++m_loadNumber;
    if (isLoadingNote()) {
        m_loader->cancel();
        m_pendingPieces.clear();
        setLoadingState(false);
    }
    // A background load turns undo off while appending; it is turned back on here in case that
    // load was cut short.
    m_editor->document()->setUndoRedoEnabled(true);
    // Keeps the clear from reaching updateModifiedState() through modificationChanged while the
    // editor is half reset.
    m_loading = true;
    m_pages->closeHeaderFooter();
    m_note = NoteDocument{};
    m_damaged = false;
    m_editor->document()->clear();
    m_editor->document()->clearUndoRedoStacks();
    // The editor stays read-only until a load finishes and setLoadingState() or applyLoadedNote()
    // opens it.
    m_editor->setReadOnly(true);
    m_editor->document()->setModified(false);
    m_styles->noteLoaded({});
    m_loading = false;
}

NewNoteSettings EditForm::newNoteSettings() const {
    // The page-number settings are those of the last note loaded (see applyNoteSettings()),
    // combined with the user's default font.
    NewNoteSettings settings = m_pageNumbers;
    const QFont font = ReadDefaultFont();
    settings.fontName = font.family();
    settings.fontSize = font.pointSize();
    return settings;
}

void EditForm::LoadNote() {
    clearEditor();
    auto blob = ReadNoteText(m_kb, m_current);
    // A note that cannot be read is marked damaged: the editor stays empty and read-only, and
    // SaveNote() refuses to write over the stored text.
    if (!blob) {
        showMessage(blob.error().code == NotFound ? QStringLiteral("editor.idNotFound")
                                                  : QStringLiteral("editor.notLoaded"));
        m_damaged = true;
        return;
    }
    // An empty stored text is a note that has never been written; it gets a fresh document built
    // from newNoteSettings().
    if (blob->isEmpty()) {
        setUpNewNote();
    } else {
        // A claim beyond any note's size is a damaged blob, refused at once below.
        const quint32 claimed = claimedPayloadSize(*blob);
        // For example, a claim of 300 KiB (307200 bytes) is above 262144 and loads in the
        // background, while 100 KiB loads here. A claim above kMaxNotePayload also stays on this
        // path.
        if (claimed > kBackgroundLoadBytes && claimed <= kMaxNotePayload) {
            // The blob moves into the loader, which calls finishBackgroundLoad() once decoding is
            // done. The editor stays read-only meanwhile through setLoadingState(true).
            m_loader->start(m_current, std::move(*blob), [this](LoadedNote& loaded) { finishBackgroundLoad(loaded); });
            setLoadingState(true);
            return;
        }
        auto note = LoadNoteDocument(*blob);
        if (!note) {
            // The blob stays as it is: the note is shown empty and read-only and never saved.
            showMessage(QStringLiteral("editor.notLoaded"));
            m_damaged = true;
            return;
        }
        m_note = std::move(*note);
    }
    applyLoadedNote();
}

void EditForm::setUpNewNote() {
    // A failed write below only shows a message: the note is still shown and editable, and a later
    // save can try again.
    m_note = newNoteDocument(newNoteSettings());
    // A read-only knowledge base is never written: the new note is only shown.
    if (m_kb.isReadOnly())
        return;
    if (Status written = WriteNoteText(m_kb, m_current, SaveNoteDocument(m_note)); !written) {
        showMessage(written.error().code == NotFound ? QStringLiteral("editor.idNotFoundNotSaved")
                                                     : QStringLiteral("editor.notSaved"));
    }
}

void EditForm::setLoadingState(bool loading) {
    // Every edit gate is recomputed from all flags at once, so turning loading off cannot open a
    // note that is read-only, damaged or absent.
    m_editor->setReadOnly(loading || m_readOnly || m_current == 0 || m_damaged);
    m_styles->setEditable(!loading && !m_readOnly && m_current != 0 && !m_damaged);
    m_pages->setReadOnly(loading || m_readOnly || m_damaged);
    m_actions->updateActions();
    updateModifiedState();
}

void EditForm::finishBackgroundLoad(LoadedNote& loaded) {
    // The loader hands over only the newest load, which clearEditor() cancels on every switch.
    Q_ASSERT(loaded.nodeId == m_current);
    // A decoded note with no body pieces is treated like a failed decode.
    if (!loaded.note || loaded.body.empty()) {
        m_damaged = true;
        setLoadingState(false);
        showMessage(QStringLiteral("editor.notLoaded"));
        return;
    }
    m_note = std::move(*loaded.note);
    m_pendingPieces = std::move(loaded.body);
    m_nextPiece = 0;
    // The page set-up first, so that each piece is laid out once, as it comes in.
    m_loading = true;
    // Undo is off while the pieces are appended, so the load cannot be undone piece by piece.
    // appendNextPiece() turns it back on and clears the stacks at the end.
    startLoadedBody(*m_editor->document(), m_note.layout);
    m_editor->document()->setUndoRedoEnabled(false);
    applyNoteSettings();
    m_loading = false;
    appendNextPiece();
}

void EditForm::appendNextPiece() {
    if (m_nextPiece >= m_pendingPieces.size())
        return;
    // One piece per turn of the event loop: the window stays responsive and shows the text
    // coming in; the editor stays read-only until the last piece is in.
    m_loading = true;
    {
        // The caret and command states follow once, at the end: each of their updates looks at
        // the whole text so far.
        const QSignalBlocker quiet(m_editor);
        appendLoadedPiece(*m_editor->document(), *m_pendingPieces[m_nextPiece]);
    }
    // Each piece is released once it is in the document, so the decoded text and the laid-out text
    // are not both held in full.
    m_pendingPieces[m_nextPiece++].reset();
    m_loading = false;
    if (m_nextPiece < m_pendingPieces.size()) {
        QTimer::singleShot(0, this, [this, load = m_loadNumber] {
            if (load == m_loadNumber)
                appendNextPiece();
        });
        return;
    }
    // The pieces list is emptied before setLoadingState(false), so isLoadingNote() is already
    // false when the edit gates and the status are recomputed.
    m_pendingPieces.clear();
    QTextDocument* doc = m_editor->document();
    doc->setUndoRedoEnabled(true);
    doc->clearUndoRedoStacks();
    m_editor->moveCursor(QTextCursor::Start);
    doc->setModified(false);
    setLoadingState(false);
    if (!m_pendingAnchor.isEmpty()) {
        m_editor->scrollToAnchor(m_pendingAnchor);
        m_pendingAnchor.clear();
    }
    emit noteLoaded(m_current);
}

void EditForm::applyLoadedNote() {
    m_loading = true;
    QTextDocument* doc = m_editor->document();
    loadHtmlInto(*doc, m_note.bodyHtml, m_note.layout);
    // The text lives in the editor now; saving takes it from there.
    m_note.bodyHtml = QString();
    doc->clearUndoRedoStacks();
    m_editor->setReadOnly(m_readOnly);
    m_editor->moveCursor(QTextCursor::Start);
    doc->setModified(false);
    applyNoteSettings();
    m_loading = false;
}

void EditForm::applyNoteSettings() {
    QPalette palette = m_editor->palette();
    const QColor background(m_note.layout.background);
    // An invalid or missing background colour falls back to the application palette's base colour.
    palette.setColor(QPalette::Base, background.isValid() ? background : QApplication::palette().color(QPalette::Base));
    m_editor->setPalette(palette);
    // The page-number settings of this note are those a note set up next starts from.
    const auto text = [this](const char* name) { return m_note.property(QLatin1String(name)); };
    // Each property is parsed with the current value as its fallback, so a missing or unreadable
    // one keeps the value from the previous note. A note without PageNoFontSize, for example,
    // keeps the last size.
    m_pageNumbers.pageNoVisible = parseBoolText(text("PageNoVisible"), m_pageNumbers.pageNoVisible);
    m_pageNumbers.pageNoHAlign = int(parseIntText(text("PageNoHAlign"), m_pageNumbers.pageNoHAlign));
    m_pageNumbers.pageNoVAlign = int(parseIntText(text("PageNoVAlign"), m_pageNumbers.pageNoVAlign));
    if (!text("PageNoFontName").isEmpty())
        m_pageNumbers.pageNoFontName = text("PageNoFontName");
    m_pageNumbers.pageNoFontSize = int(parseIntText(text("PageNoFontSize"), m_pageNumbers.pageNoFontSize));
    m_pageNumbers.pageNoBold = parseBoolText(text("PageNoFontStyleBold"), m_pageNumbers.pageNoBold);
    m_pageNumbers.pageNoItalic = parseBoolText(text("PageNoFontStyleItalic"), m_pageNumbers.pageNoItalic);
    m_pageNumbers.pageNoUnderline = parseBoolText(text("PageNoFontStyleUnderline"), m_pageNumbers.pageNoUnderline);
    m_pageNumbers.pageNoStrikeOut = parseBoolText(text("PageNoFontStyleStrikeOut"), m_pageNumbers.pageNoStrikeOut);
    // m_loading is off while the commands, styles and page panels take up the note, so anything
    // these calls reach runs as it would outside a load. The caller's value is restored
    // afterwards.
    const bool applying = std::exchange(m_loading, false);
    m_actions->updateActions();
    m_styles->noteLoaded(m_note.property(kStyleTemplates));
    m_pages->noteLoaded();
    m_loading = applying;
}

// Returns true when the note was written or the user chose "Don't save". It returns false on
// Cancel, on a failed write, and when there is nothing that may be saved.
bool EditForm::SaveNote(bool askFirst) {
    // A note still loading has nothing to save, and half of it must never replace the stored text.
    if (m_kb.isReadOnly() || m_current == 0 || m_damaged || isLoadingNote())
        return false;
    if (askFirst) {
        const QString name = nodeName(m_kb, m_current);
        const SaveQuestionResult result = askSave(name);
        // The dialog's own "Confirm changes" box updates the switch, and that switch persists
        // itself through its toggled handler.
        m_askSave->setChecked(result.confirmChanges);
        if (result.answer == AskSaveForm::Answer::Cancel)
            return false;
        if (result.answer == AskSaveForm::Answer::DontSave)
            return true;
    }
    Status written;
    {
        PaintSuspension suspension(m_editor);
        // Edits still open in the header or footer editor go into the note before it is
        // serialised.
        m_pages->commitHeaderFooter();
        m_note.bodyHtml = storedHtmlOf(*m_editor->document());
        // The property is written only if there are user styles or the note already had templates.
        // A note that never had styles gains no empty property, while removing every style does
        // store an empty value.
        if (const QString styles = m_styles->storedUserStyles();
            !styles.isEmpty() || !m_note.property(kStyleTemplates).isEmpty())
            m_note.setProperty(kStyleTemplates, styles);
        written = WriteNoteText(m_kb, m_current, SaveNoteDocument(m_note));
    }
    if (!written) {
        showMessage(written.error().code == NotFound ? QStringLiteral("editor.idNotFound")
                                                     : QStringLiteral("editor.notSaved"));
        if (written.error().code == NotFound) {
            // The note is gone; there is nothing left to save into.
            m_editor->document()->setModified(false);
        } else {
            // The text stays in the editor, marked as changed: the next switch asks again
            // instead of dropping it.
            m_saveFailed = true;
        }
        return false;
    }
    m_saveFailed = false;
    m_editor->document()->setModified(false);
    updateModifiedState();
    return true;
}

EditForm::SaveQuestionResult EditForm::askSave(const QString& noteName) {
    // When the hook is set, it answers in place of the modal dialog.
    if (m_question)
        return m_question(noteName);
    AskSaveForm dialog(noteName, this);
    dialog.exec();
    return {dialog.answer(), dialog.confirmChanges()};
}

void EditForm::updateModifiedState() {
    // Document changes during a load or a clear must not flip the save action or the status.
    if (m_loading)
        return;
    const bool modified = isModified() && !m_readOnly;
    QString text;
    // Only one status text shows at a time, in this order: loading first, then a read-only
    // knowledge base, then unsaved changes, otherwise none.
    if (isLoadingNote())
        text = i18n::text("editor.loading");
    else if (m_kb.isOpen() && m_kb.isReadOnly())
        text = i18n::asTitle(i18n::own(i18n::OwnText::ReadOnly));
    else if (modified)
        text = i18n::own(i18n::OwnText::Modified);
    setSaveEnabled(modified);
    if (text != m_statusText) {
        m_statusText = text;
        emit statusTextChanged(text);
    }
    // Emitted on every call, even when the value is the same as before.
    emit modifiedChanged(modified);
}

void EditForm::setSaveEnabled(bool enabled) {
    // Listeners hear only real changes of the save action's state.
    if (m_save->isEnabled() == enabled)
        return;
    m_save->setEnabled(enabled);
    emit saveEnabledChanged(enabled);
}

void EditForm::SetEditorReadOnly(bool readOnly) {
    // The preferences, and through SaveEditorPreferences() a changed note, are saved before
    // editing is turned off.
    if (readOnly)
        SaveEditorPreferences();
    m_readOnly = readOnly;
    m_editor->setReadOnly(readOnly || m_current == 0 || m_damaged || isLoadingNote());
    m_styles->setEditable(!readOnly && m_current != 0 && !m_damaged && !isLoadingNote());
    m_pages->setReadOnly(readOnly || m_damaged || isLoadingNote());
    m_spelling->setReadOnly(readOnly);
    m_actions->updateActions();
    updateModifiedState();
}

void EditForm::setPreferences(const EditorPreferences& preferences) {
    m_preferences = preferences;
    // The thumbnail width is kept at 150 or more.
    m_preferences.pageScrollWidth = qMax(150, m_preferences.pageScrollWidth);
    applyPreferences();
}

void EditForm::applyPreferences() {
    QTextOption option = m_editor->document()->defaultTextOption();
    auto flags = option.flags();
    flags.setFlag(QTextOption::ShowTabsAndSpaces, m_preferences.specialCharacters);
    flags.setFlag(QTextOption::ShowLineAndParagraphSeparators, m_preferences.specialCharacters);
    option.setFlags(flags);
    // The document's option is replaced only when the flags really differ.
    if (option.flags() != m_editor->document()->defaultTextOption().flags())
        m_editor->document()->setDefaultTextOption(option);
    PageView* view = m_editor->pageView();
    view->setShowMarginsRect(m_preferences.marginsRect);
    view->setShowAnchors(m_preferences.showAnchors);
    view->setShowGridLines(m_preferences.showGridLines);
    m_pages->tables()->setGridLines(m_preferences.showGridLines);
    m_pages->action(QStringLiteral("thumbnails"))->setChecked(m_preferences.thumbnails);
    m_rulers->setRulers({m_preferences.horizRuler, m_preferences.vertRuler});
    m_thumbnails->setPreferredWidth(m_preferences.pageScrollWidth);
    // Visibility changes only when the hidden state disagrees with the preference. For example,
    // showing thumbnails in a 1000-wide splitter with a width of 200 gives sizes {800, 200}; in a
    // 100-wide splitter it gives {1, 200}.
    if (m_thumbnails->isHidden() == m_preferences.thumbnails) {
        m_thumbnails->setVisible(m_preferences.thumbnails);
        if (m_preferences.thumbnails)
            m_splitter->setSizes(
                {qMax(1, m_splitter->width() - m_preferences.pageScrollWidth), m_preferences.pageScrollWidth});
    }
    m_pages->action(QStringLiteral("specialCharacters"))->setChecked(m_preferences.specialCharacters);
    m_pages->action(QStringLiteral("marginsRect"))->setChecked(m_preferences.marginsRect);
    m_pages->action(QStringLiteral("showAnchors"))->setChecked(m_preferences.showAnchors);
}

void EditForm::wirePagePanels() {
    PageView* view = m_editor->pageView();
    m_rulers = new EditorRulers(m_editor, m_rulerArea, m_note.layout);
    m_rulers->addMenu(m_pages->rulerMenu());
    connect(m_rulers, &EditorRulers::rulersChosen, this, [this](Rulers rulers) {
        m_preferences.horizRuler = rulers.horizontal;
        m_preferences.vertRuler = rulers.vertical;
        applyPreferences();
    });
    // The unit change goes through PageActions as a whole new layout. The caret status restarts
    // because it shows positions in that unit.
    connect(m_rulers, &EditorRulers::unitChosen, this, [this](int code) {
        PageLayout layout = m_note.layout;
        layout.unit = code;
        m_pages->setPageLayout(layout);
        m_caretStatus->start();
    });
    // A horizontal drag sets the left and right margins; a vertical one sets the top and bottom.
    connect(m_rulers, &EditorRulers::marginsDragged, this, [this](Qt::Orientation along, double start, double end) {
        PageLayout layout = m_note.layout;
        (along == Qt::Horizontal ? layout.marginLeft : layout.marginTop) = start;
        (along == Qt::Horizontal ? layout.marginRight : layout.marginBottom) = end;
        m_pages->setPageLayout(layout);
    });

    m_thumbnails->setRenderer([view](int page, QSize size) { return view->renderPage(page, size); });
    connect(view, &PageView::pagesChanged, this, [this, view] {
        const QSizeF page = view->geometry().page;
        // The aspect is height over width and is skipped for a zero-width page. With no note
        // shown, the thumbnails list no pages.
        if (page.width() > 0)
            m_thumbnails->setPageAspect(page.height() / page.width());
        m_thumbnails->setPageCount(m_current != 0 ? view->pageCount() : 0);
        m_thumbnails->invalidate();
    });
    connect(m_editor->document(), &QTextDocument::contentsChanged, m_thumbnails, &PageThumbnails::invalidate);
    connect(m_thumbnails, &PageThumbnails::pageChosen, this, [view](int page) { view->showPage(page); });
    connect(m_splitter, &QSplitter::splitterMoved, this, [this] {
        if (m_thumbnails->isVisible())
            m_preferences.pageScrollWidth = qMax(PageThumbnails::kMinWidth, m_splitter->sizes().value(1));
    });
}

void EditForm::updateCaretStatus() {
    // With no note, all three fields are sent empty.
    if (m_current == 0) {
        emit caretStatusChanged({}, {}, {});
        return;
    }
    const CaretPlace place = m_editor->pageView()->caretPlace();
    QString page = FillNumbers(i18n::text("pages.statusPage"), {place.page, place.pageCount});
    QString line = FillNumbers(i18n::text("pages.statusLine"), {place.line});
    QString column = FillNumbers(i18n::text("pages.statusCol"), {place.column});
    // When the position is known, the line and column texts get the caret's vertical and
    // horizontal position appended, converted from millimetres to the note's unit.
    if (place.positionKnown) {
        const MeasureUnit unit = MeasureUnitOf(m_note.layout.unit);
        const QString word = QLatin1Char(' ') + UnitWord(unit) + QLatin1Char(']');
        line += QStringLiteral(" [") + PositionText(MmToUnit(place.yMm, unit)) + word;
        column += QStringLiteral(" [") + PositionText(MmToUnit(place.xMm, unit)) + word;
    }
    emit caretStatusChanged(page, line, column);
    if (m_thumbnails->isVisible())
        m_thumbnails->setCurrentPage(place.page);
}

bool EditForm::LoadEditorPreferences() {
    auto stored = ReadEditorPreferences(m_kb, m_preferences);
    if (!stored)
        showError(QStringLiteral("editor.preferencesNotRead"), stored.error());
    setPreferences(stored.valueOr(m_preferences));
    m_spelling->loadConfig(m_kb);
    m_editor->document()->setModified(false);
    // Ends by applying the knowledge base's read-only state to the editor and its commands.
    SetEditorReadOnly(m_kb.isReadOnly());
    return stored.ok();
}

bool EditForm::SaveEditorPreferences() {
    // A closed or read-only knowledge base writes nothing and counts as success.
    if (!m_kb.isOpen() || m_kb.isReadOnly())
        return true;
    const Status written = WriteEditorPreferences(m_kb, m_preferences);
    if (!written)
        showError(QStringLiteral("editor.preferencesNotSaved"), written.error());
    m_spelling->saveConfig(m_kb);
    // A changed note is saved here too, with the question asked only if "Confirm changes" is on.
    // The return value reports only the preferences write.
    if (isModified())
        SaveNote(confirmChanges());
    return written.ok();
}

std::optional<QString> EditForm::storePicture(const QByteArray& data, const QString& extension) {
    // Pictures are stored only in a writable note; returning nullopt refuses the picture.
    if (m_current == 0 || m_readOnly || m_kb.isReadOnly())
        return std::nullopt;
    auto id = addPictureAttachment(m_kb, m_current, QStringLiteral("Picture"), extension, data);
    if (!id) {
        showMessage(QStringLiteral("editor.pictureNotStored"));
        return std::nullopt;
    }
    // Each stored picture is an attachment of the open note, so listeners hear that its
    // attachments changed.
    emit attachmentsAdded(m_current);
    return attachmentPictureName(*id, extension);
}

void EditForm::showError(const QString& key, const Error& error) {
    showText(i18n::text(key.toUtf8().constData()) + QStringLiteral("\n\n") + i18n::errorText(error));
}

void EditForm::showMessage(const QString& key) {
    showText(i18n::text(key.toUtf8().constData()));
}

void EditForm::showText(const QString& message) {
    // When a message hook is set, it replaces the critical message box.
    if (m_messages) {
        m_messages(message);
        return;
    }
    // The box takes the window's title, or the application's display name when that title is
    // empty.
    QString title = window() ? window()->windowTitle() : QString();
    if (title.isEmpty())
        title = QApplication::applicationDisplayName();
    QMessageBox::critical(this, title, message);
}

void EditForm::retranslate() {
    m_save->setText(i18n::text("editor.save"));
    m_save->setToolTip(i18n::asTitle(i18n::text("editor.save")));
    m_save->setStatusTip(i18n::own(i18n::OwnText::SaveChangesHint));
    m_askSave->setText(i18n::own(i18n::OwnText::ConfirmChanges));
    m_askSave->setStatusTip(i18n::own(i18n::OwnText::ConfirmChangesHint));
    // Restarting the timer rebuilds the caret status texts in the new language.
    m_caretStatus->start();  // "Page", "Line" and "Col" in the new language
    updateModifiedState();
}

}  // namespace kv::editor
