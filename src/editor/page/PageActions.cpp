/*
 * Builds the View and Document commands of the note editor, keyed by id in m_byId. It also owns
 * the table and insert commands, the zoom and page-format boxes, the ruler menu and the in-place
 * header/footer editor. Every change of the page set-up (layout, header, footer, page numbers)
 * goes through changeSetUp(). That call either records a PageLayoutUndoItem and applies the change
 * through showSetUp(), or only shows the change when no editable note is open. The view mode and
 * zoom are written into the note's settings and handed to the page view by applyMode() and
 * applyZoom(). updateActions() works out the enabled and checked states again after each change
 * and each caret move.
 */
#include "editor/page/PageActions.h"

#include "editor/insert/InsertActions.h"
#include "editor/layout/PageFormats.h"
#include "editor/layout/PageGeometry.h"
#include "editor/layout/PagePrinter.h"
#include "editor/note/NoteBody.h"
#include "editor/note/NoteDocument.h"
#include "editor/page/HeaderFooterDialog.h"
#include "editor/page/InPlacePartEditor.h"
#include "editor/page/NumberForm.h"
#include "editor/page/PageLayoutUndoItem.h"
#include "editor/page/PageSetupDialog.h"
#include "editor/page/RulerMenu.h"
#include "editor/table/TableActions.h"
#include "editor/view/NoteEditor.h"
#include "editor/view/PageView.h"
#include "i18n/ErrorText.h"
#include "i18n/Translator.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPageLayout>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QScreen>
#include <QTextCursor>
#include <QTextDocument>
#include <QWheelEvent>

namespace kv::editor {

namespace {

// The same entries fill both the editable zoom box and the Zoom submenu, which are kept in step by
// their text.
const char* const kZoomItems[] = {"10%", "25%", "50%", "75%", "100%", "150%", "200%", "500%"};

// The zoom box is set by choosing an item only: typed keys are dropped.
class KeyDropper : public QObject {
public:
    using QObject::QObject;
    // Returns true only for key presses, which swallows them; every other event goes on to the
    // line edit.
    bool eventFilter(QObject*, QEvent* event) override { return event->type() == QEvent::KeyPress; }
};

QString caption(const QString& id) {
    // A caption key is the id with "pages." in front, so "print" reads the "pages.print" text.
    return i18n::text(("pages." + id.toStdString()).c_str());
}

}  // namespace

PageActions::PageActions(NoteEditor* editor, NoteDocument& note, std::function<QString()> title, QWidget* owner)
    : QObject(owner), m_editor(editor), m_note(note), m_title(std::move(title)), m_owner(owner) {
    createViewActions();
    // Both follow the caret through updateActions() below.
    m_tables = new TableActions(m_editor, m_owner);
    m_inserts = new InsertActions(m_editor, m_owner);
    createDocumentActions();
    connect(m_editor, &QTextEdit::cursorPositionChanged, this, &PageActions::updateActions);
    connect(m_editor, &QTextEdit::selectionChanged, this, &PageActions::updateActions);
    connect(&i18n::Translator::instance(), &i18n::Translator::languageChanged, this, &PageActions::retranslate);
    connect(m_editor->pageView(), &PageView::resized, this, &PageActions::editorResized);
    // updateActions() tests m_inPlace for null, because the caret signals above are connected
    // before it exists.
    m_inPlace = new InPlacePartEditor(m_editor);
    // Wheel events on the viewport pass through eventFilter(), where Ctrl+wheel zooms.
    m_editor->viewport()->installEventFilter(this);
    connect(m_inPlace, &InPlacePartEditor::edited, this, &PageActions::markChanged);
    // The "before" set-up holds the text saved in m_partBefore when editing started, so a whole
    // editing session becomes a single undo step.
    connect(m_inPlace, &InPlacePartEditor::closed, this, [this](PagePart part, const QString& html) {
        auto text = [part](PageSetUp& s) -> QString& { return part == PagePart::Header ? s.headerHtml : s.footerHtml; };
        PageSetUp before = setUp();
        text(before) = m_partBefore;
        (part == PagePart::Header ? m_note.headerHtml : m_note.footerHtml) = html;
        // The part's own typing ends with the editing: what it changed is one step of the text.
        // An undo that puts another set-up in place closes the part itself and records nothing.
        const PageSetUp after = setUp();
        // Nothing is recorded while showSetUp() is applying a set-up, when there is no editable
        // note, or when the text came back unchanged.
        if (!m_showingSetUp && m_hasNote && !m_readOnly && before != after)
            recordSetUp(before, after, true);
        updateActions();
    });
    retranslate();
    updateActions();
}

QAction* PageActions::add(QList<QAction*>& menu, const char* id, bool checkable) {
    auto* action = new QAction(this);
    // The object name is "Action_" plus the id, e.g. Action_print.
    action->setObjectName(QStringLiteral("Action_") + QLatin1String(id));
    action->setCheckable(checkable);
    // The id is the key that action(), retranslate() and updateActions() look up; a repeated id
    // would replace the earlier map entry while both actions stay in the menu list.
    m_byId.insert(QLatin1String(id), action);
    menu.append(action);
    return action;
}

void PageActions::separator(QList<QAction*>& menu) {
    // Separators go into the menu list only, not into m_byId, so they get no text and no enabled
    // state.
    auto* action = new QAction(this);
    action->setSeparator(true);
    menu.append(action);
}

void PageActions::createViewActions() {
    m_modes = new QActionGroup(this);
    const struct {
        const char* id;
        ViewMode mode;
    } modes[] = {{"viewNormal", ViewMode::Normal},
                 {"viewWeb", ViewMode::Web},
                 {"viewPages", ViewMode::Pages},
                 {"viewPreview", ViewMode::Preview}};
    for (const auto& m : modes) {
        QAction* a = add(m_view, m.id, true);
        m_modes->addAction(a);
        // The mode is captured by value; the action group keeps only one mode checked at a time.
        connect(a, &QAction::triggered, this, [this, mode = m.mode] { setViewMode(mode); });
    }
    // No slot is connected here; updateActions() keeps this action enabled at all times.
    add(m_view, "thumbnails", true);
    separator(m_view);

    m_zoomBox = new QComboBox(m_owner);
    m_zoomBox->setObjectName(QStringLiteral("ZoomModeCmb"));
    m_zoomBox->setEditable(true);
    // Blocking typing in the line edit means the zoom changes only through activated() or the
    // submenu.
    m_zoomBox->lineEdit()->installEventFilter(new KeyDropper(m_zoomBox));
    m_zoomMenu = new QMenu(m_owner);
    QAction* zoom = add(m_view, "zoom");
    zoom->setMenu(m_zoomMenu);
    for (const char* item : kZoomItems) {
        m_zoomBox->addItem(QLatin1String(item));
        QAction* entry = m_zoomMenu->addAction(QLatin1String(item));
        entry->setCheckable(true);
        m_zoomEntries.append(entry);
        // A submenu choice also puts its text into the box, so the two stay in step.
        connect(entry, &QAction::triggered, this, [this, text = QString::fromLatin1(item)] {
            m_zoomBox->setCurrentText(text);
            chooseZoomText(text);
        });
    }
    m_zoomBox->setCurrentText(QStringLiteral("100%"));
    // The checks are refreshed from the box's text just before the menu opens, so a zoom that is
    // not in the list checks no entry.
    connect(m_zoomMenu, &QMenu::aboutToShow, this, [this] {
        for (QAction* entry : m_zoomEntries)
            entry->setChecked(entry->text() == m_zoomBox->currentText());
    });
    connect(m_zoomBox, &QComboBox::activated, this, [this](int index) { chooseZoomText(m_zoomBox->itemText(index)); });
    connect(add(m_view, "fullPage", true), &QAction::triggered, this,
            [this](bool on) { setFitMode(ZoomMode::FullPage, on); });
    connect(add(m_view, "pageWidth", true), &QAction::triggered, this,
            [this](bool on) { setFitMode(ZoomMode::PageWidth, on); });
    separator(m_view);
    auto* orientation = new QActionGroup(this);
    QAction* portrait = add(m_view, "portrait", true);
    QAction* landscape = add(m_view, "landscape", true);
    orientation->addAction(portrait);
    orientation->addAction(landscape);
    connect(portrait, &QAction::triggered, this, [this] { setLandscape(false); });
    connect(landscape, &QAction::triggered, this, [this] { setLandscape(true); });
    separator(m_view);
    connect(add(m_view, "editHeader"), &QAction::triggered, this, [this] { editHeaderFooter(true); });
    connect(add(m_view, "editFooter"), &QAction::triggered, this, [this] { editHeaderFooter(false); });
    connect(add(m_view, "closeHeaderFooter"), &QAction::triggered, this, &PageActions::closeHeaderFooter);
    separator(m_view);
    // Display switches of the knowledge base; the editor form keeps and applies them.
    add(m_view, "specialCharacters", true);
    m_rulerMenu = new RulerMenu(m_owner);
    add(m_view, "ruler")->setMenu(m_rulerMenu);
    add(m_view, "marginsRect", true);
    add(m_view, "showAnchors", true);

    m_formatBox = new QComboBox(m_owner);
    m_formatBox->setObjectName(QStringLiteral("PageFormatCmb"));
    m_formatBox->addItems(PageFormatDisplayNames());
    // The default format is shown until noteLoaded() reads the note's own format.
    m_formatBox->setCurrentIndex(kDefaultPageFormat);
    connect(m_formatBox, &QComboBox::activated, this, &PageActions::setPageFormat);
}

void PageActions::createDocumentActions() {
    connect(add(m_document, "pageNumbers"), &QAction::triggered, this, &PageActions::pageNumberDialog);
    connect(add(m_document, "pageSetup"), &QAction::triggered, this, &PageActions::pageSetupDialog);
    QAction* printAction = add(m_document, "print");
    // QKeySequence::Print is the platform's standard print shortcut.
    printAction->setShortcut(QKeySequence::Print);
    connect(printAction, &QAction::triggered, this, &PageActions::print);
    connect(add(m_document, "printPreview"), &QAction::triggered, this, &PageActions::printPreview);
}

QList<QAction*> PageActions::tableActions() const {
    return m_tables->actions();
}
QList<QAction*> PageActions::insertActions() const {
    return m_inserts->actions();
}

QList<QAction*> PageActions::allActions() const {
    // The own actions come first, then the table and insert actions; separators are not included.
    return m_byId.values() + m_tables->actions() + m_inserts->actions();
}

QAction* PageActions::action(const QString& id) const {
    // Lookup runs through own ids, then tables, then inserts, so an own id hides the same id in
    // the other groups.
    if (QAction* own = m_byId.value(id))
        return own;
    if (QAction* table = m_tables->action(id))
        return table;
    return m_inserts->action(id);
}

void PageActions::retranslate() {
    for (auto it = m_byId.cbegin(); it != m_byId.cend(); ++it)
        it.value()->setText(it.key() == QLatin1String("pageNumbers") ? i18n::cmd(756) : caption(it.key()));
}

void PageActions::setHasNote(bool hasNote) {
    m_hasNote = hasNote;
    updateActions();
}

void PageActions::setReadOnly(bool readOnly) {
    m_readOnly = readOnly;
    updateActions();
}

void PageActions::updateActions() {
    // Table and insert commands also need a mode other than the preview, because applyMode() makes
    // the editor read-only there.
    const bool editable = m_hasNote && !m_readOnly && m_mode != ViewMode::Preview;
    m_tables->setEditable(editable);
    m_inserts->setEditable(editable);
    m_byId["pageNumbers"]->setEnabled(m_hasNote && !m_readOnly);
    m_byId["pageSetup"]->setEnabled(m_hasNote && !m_readOnly);
    m_byId["print"]->setEnabled(m_hasNote);
    m_byId["printPreview"]->setEnabled(m_hasNote);

    const ViewModeSettings s = ViewModeSettingsOf(m_mode);
    for (QAction* a : m_view)
        a->setEnabled(m_hasNote);
    for (const char* id : {"thumbnails", "specialCharacters", "ruler", "marginsRect", "showAnchors"})
        m_byId[id]->setEnabled(true);
    // Fit commands need a note and a mode whose settings allow fitting, and they show as checked
    // only in such a mode.
    m_byId["fullPage"]->setEnabled(m_hasNote && s.fitCommandsEnabled);
    m_byId["pageWidth"]->setEnabled(m_hasNote && s.fitCommandsEnabled);
    m_byId["fullPage"]->setChecked(s.fitCommandsEnabled && m_zoomMode == ZoomMode::FullPage);
    m_byId["pageWidth"]->setChecked(s.fitCommandsEnabled && m_zoomMode == ZoomMode::PageWidth);
    m_byId["editHeader"]->setEnabled(m_hasNote && !m_readOnly);
    m_byId["editFooter"]->setEnabled(m_hasNote && !m_readOnly);
    // Close is offered only while a part is open for editing in place.
    m_byId["closeHeaderFooter"]->setEnabled(m_inPlace && m_inPlace->part().has_value());
    m_byId["portrait"]->setEnabled(m_hasNote && !m_readOnly);
    m_byId["landscape"]->setEnabled(m_hasNote && !m_readOnly);
    m_byId["portrait"]->setChecked(!m_note.layout.landscape);
    m_byId["landscape"]->setChecked(m_note.layout.landscape);
    m_formatBox->setEnabled(m_hasNote && s.formatBoxEnabled);
    m_zoomBox->setEnabled(m_hasNote);
    const QString modeIds[] = {"viewNormal", "viewWeb", "viewPages", "viewPreview"};
    // int(m_mode) picks the id, so this array must stay in the order of ViewMode's values: Normal,
    // Web, Pages, Preview.
    m_byId[modeIds[int(m_mode)]]->setChecked(true);
}

void PageActions::noteLoaded() {
    // The mode, zoom and format are all read from the note's settings before any of them is
    // applied.
    m_mode = ReadViewMode(m_note);
    m_zoomMode = ReadZoomMode(m_note);
    m_zoomPercent = ReadZoomPercent(m_note);
    m_formatBox->setCurrentIndex(ReadPageFormat(m_note));
    m_zoomBox->setCurrentText(ZoomText(m_zoomPercent));
    PageView* view = m_editor->pageView();
    // The view gets the stored header, footer and numbers before applyMode() lays out the pages.
    view->setHeaderFooter(m_note.headerHtml, m_note.footerHtml);
    view->setPageNumbers(ReadPageNumbers(m_note));
    // The page margins just put into the fresh document are not an edit the user could undo.
    QTextDocument* doc = m_editor->document();
    const bool modified = doc->isModified();
    // When apply() returns true, clearing the stacks drops those margin changes from undo, and the
    // earlier modified flag is put back, so loading alone never marks the note changed.
    if (applyMode()) {
        doc->clearUndoRedoStacks();
        doc->setModified(modified);
    }
    updateActions();
}

void PageActions::setViewMode(ViewMode mode) {
    // The mode is compared with the one stored in the note, not with m_mode; choosing the current
    // mode only refreshes the checks that the action group may have moved.
    if (!m_hasNote || ReadViewMode(m_note) == mode) {
        updateActions();
        return;
    }
    // Leaving the preview falls back to 100% for a custom zoom.
    if (m_mode == ViewMode::Preview && mode != ViewMode::Preview && m_zoomMode == ZoomMode::Custom) {
        m_zoomPercent = 100;
        m_zoomBox->setCurrentText(ZoomText(100));
    }
    // An open part is closed, which records its text, before the pages are laid out again.
    closeHeaderFooter();
    m_mode = mode;
    WriteViewMode(m_note, mode);  // kept with the next save; not a change of the text
    applyMode();
    updateActions();
}

void PageActions::chooseZoomText(const QString& text) {
    m_zoomMode = ZoomMode::Custom;
    // The percent read from the text is clamped to the range kMinZoomPercent to kMaxZoomPercent.
    m_zoomPercent = qBound(kMinZoomPercent, ZoomPercentFromText(text), kMaxZoomPercent);
    WriteZoom(m_note, ZoomMode::Custom, m_zoomPercent);
    applyZoom();
    // A chosen zoom marks the note changed, unlike a change of view mode or page format.
    markChanged();
    updateActions();
}

void PageActions::zoomBy(int steps) {
    if (!m_hasNote || steps == 0)
        return;
    // From the next multiple of ten, so that 75% goes to 80% and back to 70%.
    const int base = steps > 0 ? m_zoomPercent / 10 * 10 : (m_zoomPercent + 9) / 10 * 10;
    const int percent = qBound(kMinZoomPercent, base + 10 * steps, kMaxZoomPercent);
    // A step clamped at a limit that changes nothing is ignored, but a fit mode at that same
    // percent still switches to custom.
    if (percent == m_zoomPercent && m_zoomMode == ZoomMode::Custom)
        return;
    m_zoomBox->setCurrentText(ZoomText(percent));
    chooseZoomText(ZoomText(percent));
}

bool PageActions::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Wheel && watched == m_editor->viewport()) {
        auto* wheel = static_cast<QWheelEvent*>(event);
        if (wheel->modifiers() & Qt::ControlModifier) {
            // Notches of a wheel, or the sum of a touch pad's small steps.
            m_wheelRest += wheel->angleDelta().y();
            const int steps = m_wheelRest / QWheelEvent::DefaultDeltasPerStep;
            m_wheelRest -= steps * QWheelEvent::DefaultDeltasPerStep;
            zoomBy(steps);
            // Ctrl+wheel is consumed even when it adds up to no step, so the view does not scroll.
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

void PageActions::setFitMode(ZoomMode mode, bool checked) {
    // Unchecking a fit command, or using one in a mode where fitting is off, falls back to a
    // custom 100%.
    if (!checked || !ViewModeSettingsOf(m_mode).fitCommandsEnabled) {
        m_zoomBox->setCurrentText(QStringLiteral("100%"));
        chooseZoomText(m_zoomBox->currentText());
        return;
    }
    m_zoomMode = mode;
    // The last percent is stored alongside the fit mode.
    WriteZoom(m_note, mode, m_zoomPercent);
    applyZoom();
    markChanged();
    updateActions();
}

void PageActions::setPageFormat(int index) {
    // Indexes outside the format list are ignored.
    if (index < 0 || index >= kPageFormatCount)
        return;
    PageSetUp after = setUp();
    after.layout.pageFormat = index;
    // Like the view mode, a format chosen in the box is kept with the next save: not a change.
    changeSetUp(after, false);
    if (m_formatBox->currentIndex() != index)
        m_formatBox->setCurrentIndex(index);
}

void PageActions::setLandscape(bool landscape) {
    PageSetUp after = setUp();
    after.layout.landscape = landscape;
    changeSetUp(after);
    updateActions();
}

void PageActions::setPageLayout(const PageLayout& layout) {
    if (!m_hasNote || m_readOnly)
        return;
    PageSetUp after = setUp();
    after.layout = layout;
    changeSetUp(after);
}

PageSetUp PageActions::setUp() const {
    // This is a snapshot of everything a single undo step covers; the page numbers come from the
    // note's settings.
    return {m_note.layout, m_note.headerHtml, m_note.footerHtml, ReadPageNumbers(m_note)};
}

void PageActions::changeSetUp(const PageSetUp& after, bool marksChanged) {
    const PageSetUp before = setUp();
    // A change that alters nothing never creates an undo item.
    if (after == before)
        return;
    if (!m_hasNote || m_readOnly) {
        // Without an editable note the set-up is still shown, but it is not recorded.
        showSetUp(after);
        return;
    }
    recordSetUp(before, after, marksChanged);
}

void PageActions::recordSetUp(const PageSetUp& before, const PageSetUp& after, bool marksChanged) {
    QTextDocument* doc = m_editor->document();
    const bool modified = doc->isModified();
    // The item goes first: laying out may rewrite the margins in the document's root frame,
    // and that format change belongs to the same undo step.
    QTextCursor step = m_editor->textCursor();  // undo puts the caret back where it was
    step.beginEditBlock();
    doc->appendUndoItem(new PageLayoutUndoItem(this, before, after));
    showSetUp(after);
    step.endEditBlock();
    // When marksChanged is false, the flag taken before is restored, so a format chosen in the box
    // does not mark the note changed.
    if (marksChanged)
        markChanged();
    else
        doc->setModified(modified);
}

void PageActions::showSetUp(const PageSetUp& setUp) {
    // m_showingSetUp is true for the whole call and reset on return; the closed() handler in the
    // constructor checks it.
    const QScopedValueRollback<bool> showing(m_showingSetUp, true);
    PageView* view = m_editor->pageView();
    // Each part is written only when it differs, so a set-up that changes only the margins leaves
    // the header, footer and numbers untouched.
    if (setUp.headerHtml != m_note.headerHtml || setUp.footerHtml != m_note.footerHtml) {
        // A part open for editing in place would otherwise write its old text back over this.
        m_inPlace->close();
        m_note.headerHtml = setUp.headerHtml;
        m_note.footerHtml = setUp.footerHtml;
        view->setHeaderFooter(m_note.headerHtml, m_note.footerHtml);
    }
    if (setUp.numbers != ReadPageNumbers(m_note)) {
        WritePageNumbers(m_note, setUp.numbers);
        view->setPageNumbers(setUp.numbers);
    }
    if (setUp.layout != m_note.layout) {
        // A new page format is also written into the note's settings, and the format box follows
        // it.
        if (setUp.layout.pageFormat != m_note.layout.pageFormat) {
            WritePageFormat(m_note, setUp.layout.pageFormat);
            m_formatBox->setCurrentIndex(setUp.layout.pageFormat);
        }
        m_note.layout = setUp.layout;
        // applyMode() lays out the pages again with the new layout and the current zoom.
        applyMode();
    }
    updateActions();
}

void PageActions::pageSetupDialog() {
    if (!m_hasNote || m_readOnly)
        return;
    PageSetupDialog dialog(m_note.layout, m_owner);
    if (dialog.exec() == QDialog::Accepted)
        setPageLayout(dialog.layout());
}

void PageActions::setPageNumbers(const PageNumbers& numbers) {
    PageSetUp after = setUp();
    after.numbers = numbers;
    changeSetUp(after);
}

void PageActions::markChanged() {
    // A read-only note, or no note at all, never has its modified flag set.
    if (m_hasNote && !m_readOnly)
        m_editor->document()->setModified(true);
}

bool PageActions::applyMode() {
    const ViewModeSettings s = ViewModeSettingsOf(m_mode);
    // The preview is read-only; leaving it gives the editor back its own state.
    if (s.preview)
        m_editor->setReadOnly(true);
    else if (m_previewing)
        m_editor->setReadOnly(m_readOnly || !m_hasNote);
    m_previewing = s.preview;
    // Returns the view's apply() result, which noteLoaded() uses to decide whether to clear the
    // undo stacks.
    return applyZoom();
}

int PageActions::fitZoom() {
    const ViewModeSettings s = ViewModeSettingsOf(m_mode);
    if (m_zoomMode == ZoomMode::Custom)
        return m_zoomPercent;
    // A page-fitting zoom means nothing where the page follows the window (Web): shown at 100 %,
    // the note keeps its fit for the page views.
    if (!s.fitCommandsEnabled) {
        m_zoomBox->setCurrentText(ZoomText(100));
        return 100;
    }
    // Falls back to 96 dpi when the editor reports no logical dpi.
    const int dpi = m_editor->logicalDpiY() > 0 ? m_editor->logicalDpiY() : 96;
    const PageGeometry at100 = PageGeometryOf(m_note.layout, s, 100, dpi);
    const double fit =
        FitZoomPercent(m_zoomMode, at100.page, m_editor->pageView()->availableSize(), s.boundLeftRight, at100.gap);
    // The box shows the unrounded fit, while the value returned is rounded and clamped: a fit of
    // 87.6 returns 88.
    m_zoomBox->setCurrentText(ZoomText(fit));
    return qBound(kMinZoomPercent, qRound(fit), kMaxZoomPercent);
}

bool PageActions::applyZoom() {
    m_zoomPercent = fitZoom();
    // m_zoomPercent is set first, so a fitted zoom also becomes the current percent.
    return m_editor->pageView()->apply(m_note.layout, m_mode, m_zoomPercent);
}

void PageActions::editorResized() {
    // Full page and page width follow the editor's size.
    if (!m_hasNote || m_zoomMode == ZoomMode::Custom)
        return;
    const int zoom = fitZoom();
    // The pages are laid out again only when the fitted percent actually changes.
    if (zoom != m_zoomPercent)
        applyZoom();
}

void PageActions::commitHeaderFooter() {
    const std::optional<PagePart> part = m_inPlace->part();
    if (!part)
        return;
    (*part == PagePart::Header ? m_note.headerHtml : m_note.footerHtml) = m_inPlace->html();
}

void PageActions::closeHeaderFooter() {
    // The note holds the text before close() emits closed(), whose handler records the undo step.
    commitHeaderFooter();
    m_inPlace->close();
    updateActions();
}

void PageActions::editHeaderFooter(bool header) {
    if (!m_hasNote || m_readOnly)
        return;
    // On pages the part is edited where it stands; without pages, in a window of its own.
    const ViewModeSettings s = ViewModeSettingsOf(m_mode);
    if (s.pageViewMode && !s.preview) {
        commitHeaderFooter();
        m_inPlace->start(header ? PagePart::Header : PagePart::Footer);  // closes the other part first
        // Taken after start(), because start() closes any open part, and that part's closed()
        // handler still needs the previous m_partBefore.
        m_partBefore = header ? m_note.headerHtml : m_note.footerHtml;
        updateActions();
        return;
    }
    HeaderFooterDialog dialog(m_note, header ? HeaderFooterDialog::Part::Header : HeaderFooterDialog::Part::Footer,
                              m_owner);
    // The dialog's result is written into a copy, so the note changes only through changeSetUp(),
    // as one undo step.
    NoteDocument edited = m_note;
    if (dialog.exec() == QDialog::Accepted && dialog.applyTo(edited)) {
        PageSetUp after = setUp();
        after.headerHtml = edited.headerHtml;
        after.footerHtml = edited.footerHtml;
        changeSetUp(after);
    }
}

void PageActions::pageNumberDialog() {
    // The dialog starts from the page-number settings stored in the note.
    NumberForm dialog(ReadPageNumbers(m_note), m_owner);
    if (dialog.exec() == QDialog::Accepted)
        setPageNumbers(dialog.numbers());
}

bool PageActions::paintNote(QPagedPaintDevice& device) const {
    // The header and footer are rendered from the stored HTML into local documents on each call;
    // an empty text passes null, so that part is not printed.
    QTextDocument header, footer;
    loadHtmlInto(header, m_note.headerHtml, m_note.layout);
    loadHtmlInto(footer, m_note.footerHtml, m_note.layout);
    PrintParts parts;
    parts.body = m_editor->document();
    parts.header = m_note.headerHtml.isEmpty() ? nullptr : &header;
    parts.footer = m_note.footerHtml.isEmpty() ? nullptr : &footer;
    parts.layout = m_note.layout;
    parts.numbers = ReadPageNumbers(m_note);
    const auto pages = PaintPages(parts, device);
    // A failure is shown as a warning titled with the print caption, and the result is still
    // returned.
    if (!pages)
        QMessageBox::warning(m_owner, i18n::asTitle(caption("print")), i18n::errorText(pages.error()));
    return pages.ok();
}

void PageActions::print() {
    if (!m_hasNote)
        return;
    QPrinter printer(QPrinter::HighResolution);
    // When there is no title callback, the document name is empty.
    printer.setDocName(m_title ? m_title() : QString());
    // The print dialog opens with the note's page layout already set.
    printer.setPageLayout(PageLayoutOf(m_note.layout));
    QPrintDialog dialog(&printer, m_owner);
    if (dialog.exec() == QDialog::Accepted)
        paintNote(printer);
}

void PageActions::printPreview() {
    if (!m_hasNote)
        return;
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(m_title ? m_title() : QString());
    QPrintPreviewDialog dialog(&printer, m_owner);
    dialog.setWindowTitle(i18n::asTitle(caption("printPreview")));
    // Each repaint of the preview paints the note anew onto the printer it is given.
    connect(&dialog, &QPrintPreviewDialog::paintRequested, this, [this](QPrinter* p) { paintNote(*p); });
    dialog.exec();
}

}  // namespace kv::editor
