/*
 * Hosts a PDF read through a QBuffer by a QPdfDocument. The pages are shown in a PdfPageView
 * beside a PdfThumbnails list in a splitter, with page and zoom shown in the status bar. Every
 * action is kept in m_actions under its object name and found again by action() for the menus, the
 * toolbar, the pages' context menu and the status updates. For that reason createActions() must
 * run before createMenus(), updateStatus() and the body of retranslate(). A search reads each
 * page's text once, collects every hit in page order and then steps through the hits in a cycle,
 * handing them to the view.
 */
#include "viewers/PdfViewer.h"

#include "i18n/OwnText.h"
#include "i18n/Translator.h"
#include "viewers/FindTextDialog.h"
#include "viewers/PdfPageView.h"
#include "viewers/PdfPropertiesDialog.h"
#include "viewers/PdfThumbnails.h"
#include "viewers/ViewerActions.h"

#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QInputDialog>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPdfDocument>
#include <QPrintDialog>
#include <QPrinter>
#include <QSplitter>
#include <QStatusBar>
#include <QStyle>
#include <QToolBar>

namespace kv {
namespace {

// Zoom in multiplies by this factor and zoom out divides by it: 1.0 becomes 1.25, then 1.5625.
constexpr double kZoomStep = 1.25;
// Turn right and Turn left act on this range of pages (from 0).
constexpr int kTurnFirst = 0;
constexpr int kTurnLast = 99;

// Positions outside the text count as non-word characters, so a hit at the very start or end of a
// page's text passes the whole-word test on that side.
bool isWordCharacter(const QString& text, qsizetype at) {
    return at >= 0 && at < text.size() && (text.at(at).isLetterOrNumber() || text.at(at) == u'_');
}

}  // namespace

PdfViewer::PdfViewer(ViewerHost& host, const ViewerDocument& document, QWidget* parent)
    : Viewer(host, document, parent) {
    setObjectName(QStringLiteral("PdfViewer"));
    m_pdf = new QPdfDocument(this);
    m_buffer = new QBuffer(this);
    m_view = new PdfPageView(this);
    m_view->setDocument(m_pdf);
    // Both thumbnail functions go through the view, so pictures are rendered with each page's
    // current rotation.
    m_thumbnails = new PdfThumbnails([this](int page, double scale) { return m_view->renderPage(page, scale); },
                                     [this](int page) { return m_view->shownPageSize(page); }, this);
    m_split = new QSplitter(Qt::Horizontal, this);
    m_split->addWidget(m_thumbnails);
    m_split->addWidget(m_view);
    // Extra width goes to the pages, not the thumbnail list.
    m_split->setStretchFactor(1, 1);
    m_split->setChildrenCollapsible(false);
    setContent(m_split);
    m_page = new QLabel(this);
    m_page->setObjectName(QStringLiteral("PagePanel"));
    m_zoom = new QLabel(this);
    m_zoom->setObjectName(QStringLiteral("ZoomPanel"));
    statusBar()->addWidget(m_page);
    statusBar()->addWidget(m_zoom);
    // Returns nullopt when the dialog is cancelled, which lets showPdf stop asking.
    m_askPassword = [this]() -> std::optional<QString> {
        bool ok = false;
        const QString typed =
            QInputDialog::getText(this, QApplication::applicationDisplayName(),
                                  i18n::own(i18n::OwnText::Password) + u':', QLineEdit::Password, QString(), &ok);
        return ok ? std::optional<QString>(typed) : std::nullopt;
    };
    createActions();
    createMenus();
    connect(m_view, &PdfPageView::currentPageChanged, this, [this](int page) {
        m_thumbnails->setCurrentPage(page);
        updateStatus();
    });
    connect(m_view, &PdfPageView::zoomChanged, this, &PdfViewer::updateStatus);
    // Copy is enabled only while some text is selected.
    connect(m_view, &PdfPageView::selectionChanged, this,
            [this] { action("ActionCopy")->setEnabled(!m_view->selectedText().isEmpty()); });
    connect(m_thumbnails, &PdfThumbnails::pageChosen, this, &PdfViewer::goToPage);
    PdfViewer::retranslate();
    updateStatus();
}

PdfViewer::~PdfViewer() {
    // The document reads from the buffer until it is closed.
    m_view->setDocument(nullptr);
    m_pdf->close();
}

QAction* PdfViewer::action(const char* name) const {
    // Returns null for a name that createActions() did not make. Callers use the result directly,
    // so names must match.
    return m_actions.value(QString::fromLatin1(name));
}

void PdfViewer::createActions() {
    auto make = [this](const char* name, QStyle::StandardPixmap icon = QStyle::SP_CustomBase) {
        QAction* made = makeViewerAction(this, name, icon);
        m_actions.insert(made->objectName(), made);
        return made;
    };
    QAction* print = make("ActionPrint");
    print->setShortcut(QKeySequence::Print);
    QAction* properties = make("ActionProperties", QStyle::SP_FileDialogInfoView);
    QAction* copy = make("ActionCopy");
    copy->setShortcut(QKeySequence::Copy);
    // Disabled until the view reports a non-empty selection.
    copy->setEnabled(false);
    QAction* select = make("ActionSelect");
    select->setCheckable(true);
    QAction* find = make("ActionFind");
    find->setShortcut(QKeySequence::Find);
    QAction* findNext = make("ActionFindNext");
    findNext->setShortcut(QKeySequence::FindNext);
    QAction* zoomIn = make("ActionZoomIn");
    zoomIn->setShortcut(QKeySequence::ZoomIn);
    QAction* zoomOut = make("ActionZoomOut");
    zoomOut->setShortcut(QKeySequence::ZoomOut);
    make("ActionZoom100");
    QAction* pageWidth = make("ActionPageWidth");
    QAction* fullPage = make("ActionFullPage");
    QAction* twoPages = make("ActionTwoPages");
    twoPages->setCheckable(true);
    QAction* thumbnails = make("ActionThumbnails");
    thumbnails->setCheckable(true);
    // Checked from the start because the list is visible from the start.
    thumbnails->setChecked(true);
    QAction* first = make("ActionFirstPage", QStyle::SP_MediaSkipBackward);
    QAction* prior = make("ActionPriorPage", QStyle::SP_ArrowLeft);
    prior->setShortcut(Qt::Key_PageUp);
    QAction* next = make("ActionNextPage", QStyle::SP_ArrowRight);
    next->setShortcut(Qt::Key_PageDown);
    QAction* last = make("ActionLastPage", QStyle::SP_MediaSkipForward);
    QAction* turnRight = make("ActionTurnRight");
    QAction* turnLeft = make("ActionTurnLeft");

    connect(print, &QAction::triggered, this, &PdfViewer::print);
    connect(properties, &QAction::triggered, this, [this] {
        // The dialog reads the metadata once, when it is built, and runs modally.
        PdfPropertiesDialog dialog(*m_pdf, document().displayName, this);
        dialog.exec();
    });
    connect(copy, &QAction::triggered, this, [this] {
        if (const QString text = m_view->selectedText(); !text.isEmpty())
            QGuiApplication::clipboard()->setText(text);
    });
    connect(select, &QAction::toggled, m_view, &PdfPageView::setSelectionMode);
    connect(find, &QAction::triggered, this, &PdfViewer::openFindDialog);
    connect(findNext, &QAction::triggered, this, [this] {
        if (m_lastSearch.isEmpty())
            openFindDialog();
        else
            this->find(m_lastSearch, m_lastCase, true, m_lastWords);
    });
    connect(zoomIn, &QAction::triggered, this, [this] { zoomBy(kZoomStep); });
    connect(zoomOut, &QAction::triggered, this, [this] { zoomBy(1.0 / kZoomStep); });
    connect(action("ActionZoom100"), &QAction::triggered, this, [this] { m_view->setZoom(1.0); });
    connect(pageWidth, &QAction::triggered, this, [this] { m_view->setFit(PdfPageView::Fit::Width); });
    connect(fullPage, &QAction::triggered, this, [this] { m_view->setFit(PdfPageView::Fit::Page); });
    connect(twoPages, &QAction::toggled, m_view, &PdfPageView::setTwoPages);
    connect(thumbnails, &QAction::toggled, m_thumbnails, &QWidget::setVisible);
    connect(first, &QAction::triggered, this, [this] { goToPage(0); });
    // goToPage clamps, so Prior on the first page and Next on the last stay where they are.
    connect(prior, &QAction::triggered, this, [this] { goToPage(currentPage() - 1); });
    connect(next, &QAction::triggered, this, [this] { goToPage(currentPage() + 1); });
    connect(last, &QAction::triggered, this, [this] { goToPage(m_pdf->pageCount() - 1); });
    connect(turnRight, &QAction::triggered, this, [this] { turnPages(90); });
    // Turning left adds three quarter turns.
    connect(turnLeft, &QAction::triggered, this, [this] { turnPages(270); });
}

void PdfViewer::createMenus() {
    // File: Open, Print, Properties, Export, Close.
    QAction* before = fileMenu()->actions().value(3);
    fileMenu()->insertActions(before, {action("ActionPrint"), action("ActionProperties")});
    m_editMenu = new QMenu(this);
    m_editMenu->setObjectName(QStringLiteral("EditMenu"));
    m_editMenu->addActions({action("ActionCopy"), action("ActionSelect")});
    m_editMenu->addSeparator();
    m_editMenu->addActions({action("ActionFind"), action("ActionFindNext")});
    m_viewMenu = new QMenu(this);
    m_viewMenu->setObjectName(QStringLiteral("ViewMenu"));
    m_viewMenu->addActions({action("ActionZoomIn"), action("ActionZoomOut"), action("ActionZoom100"),
                            action("ActionPageWidth"), action("ActionFullPage")});
    m_viewMenu->addSeparator();
    m_viewMenu->addActions({action("ActionTwoPages"), action("ActionThumbnails")});
    m_pageMenu = new QMenu(this);
    m_pageMenu->setObjectName(QStringLiteral("PageMenu"));
    m_pageMenu->addActions(
        {action("ActionFirstPage"), action("ActionPriorPage"), action("ActionNextPage"), action("ActionLastPage")});
    m_pageMenu->addSeparator();
    m_pageMenu->addActions({action("ActionTurnRight"), action("ActionTurnLeft")});
    addMenu(m_editMenu);
    addMenu(m_viewMenu);
    addMenu(m_pageMenu);

    toolBar()->addAction(action("ActionPrint"));
    toolBar()->addSeparator();
    toolBar()->addActions(
        {action("ActionFirstPage"), action("ActionPriorPage"), action("ActionNextPage"), action("ActionLastPage")});
    toolBar()->addSeparator();
    toolBar()->addActions({action("ActionZoomOut"), action("ActionZoomIn"), action("ActionPageWidth"),
                           action("ActionFullPage"), action("ActionTwoPages"), action("ActionThumbnails")});
    toolBar()->addSeparator();
    toolBar()->addActions({action("ActionTurnLeft"), action("ActionTurnRight")});
    toolBar()->addSeparator();
    toolBar()->addActions({action("ActionSelect"), action("ActionCopy"), action("ActionFind")});

    // The pages' own context menu.
    m_view->setContextMenuPolicy(Qt::ActionsContextMenu);
    auto separator = [this] {
        auto* line = new QAction(m_view);
        line->setSeparator(true);
        return line;
    };
    m_view->addActions({action("ActionCopy"), action("ActionSelect"), separator(), action("ActionZoomIn"),
                        action("ActionZoomOut"), action("ActionPageWidth"), action("ActionFullPage"), separator(),
                        action("ActionTurnRight"), action("ActionTurnLeft"), separator(), action("ActionProperties")});
}

void PdfViewer::retranslate() {
    Viewer::retranslate();
    // Also called before the actions and menus exist. Without this guard, the action() and menu
    // calls below would dereference null.
    if (m_actions.isEmpty())
        return;
    const auto texts = [this](const char* name, const QString& caption, const QString& hint = {}) {
        setActionTexts(action(name), caption, hint);
    };
    texts("ActionPrint", i18n::text("pages.print"), i18n::text("viewers.printHint"));
    texts("ActionProperties", i18n::text("toolbars.properties"), i18n::text("pdfviewer.propertiesHint"));
    texts("ActionCopy", i18n::text("editor.copy"), i18n::text("pdfviewer.copyHint"));
    texts("ActionSelect", i18n::text("pdfviewer.select"), i18n::text("pdfviewer.selectHint"));
    texts("ActionFind", i18n::text("viewers.findMenu"), i18n::own(i18n::OwnText::FindHint));
    texts("ActionFindNext", i18n::text("docviewers.findNext"));
    texts("ActionZoomIn", i18n::text("docviewers.zoomIn"));
    texts("ActionZoomOut", i18n::text("docviewers.zoomOut"));
    texts("ActionZoom100", i18n::text("docviewers.zoom100"));
    texts("ActionPageWidth", i18n::text("docviewers.pageWidth"));
    texts("ActionFullPage", i18n::text("docviewers.fullPage"));
    texts("ActionTwoPages", i18n::text("pdfviewer.twoPages"));
    texts("ActionThumbnails", i18n::text("pdfviewer.thumbnails"));
    texts("ActionFirstPage", i18n::text("docviewers.firstPage"));
    texts("ActionPriorPage", i18n::text("docviewers.priorPage"));
    texts("ActionNextPage", i18n::text("docviewers.nextPage"));
    texts("ActionLastPage", i18n::text("docviewers.lastPage"));
    texts("ActionTurnRight", i18n::text("pdfviewer.turnRight"), i18n::text("pdfviewer.turnHint"));
    texts("ActionTurnLeft", i18n::text("pdfviewer.turnLeft"), i18n::text("pdfviewer.turnHint"));
    m_editMenu->setTitle(i18n::cmd(14));
    m_viewMenu->setTitle(i18n::text("docviewers.viewMenu"));
    m_pageMenu->setTitle(i18n::text("docviewers.pageMenu"));
    // An open find dialog follows the language change too.
    if (m_findDialog)
        m_findDialog->retranslate();
    updateStatus();
}

QWidget* PdfViewer::focusTarget() const {
    return m_view;
}

Status PdfViewer::showBytes(const QByteArray& bytes) {
    // The bytes as given are kept in m_bytes. What is shown is passed on to showPdf.
    m_bytes = bytes;
    return showPdf(bytes);
}

// The buffer is closed and refilled only after the document is closed, because the document reads
// from the buffer.
Status PdfViewer::showPdf(const QByteArray& pdfBytes) {
    m_pdf->close();
    m_shown = pdfBytes;
    m_buffer->close();
    m_buffer->setData(m_shown);
    m_buffer->open(QIODevice::ReadOnly);
    m_pdf->setPassword(QString());
    // Loads with no password first, then asks again after each wrong password until loading fails
    // for another reason or the user cancels.
    for (;;) {
        // A previous load attempt has read the buffer, so each attempt starts again from its
        // beginning.
        m_buffer->seek(0);
        m_pdf->load(m_buffer);
        if (m_pdf->error() != QPdfDocument::Error::IncorrectPassword)
            break;
        const std::optional<QString> password = m_askPassword();
        if (!password)
            return makeError(PasswordCancelled, i18n::text("docviewers.passwordNeeded"));
        m_pdf->setPassword(*password);
    }
    // Any state other than Ready after loading, including a failure that is not about a password,
    // is reported as a damaged file.
    if (m_pdf->status() != QPdfDocument::Status::Ready)
        return makeError(Damaged, i18n::text("docviewers.damagedPdf"));
    // Hits and cached page texts belong to the previous document and would point at wrong pages
    // and offsets.
    m_lastSearch.clear();
    m_hits.clear();
    m_pageTexts.clear();
    m_hit = -1;
    // The view resets rotations, hits and selection before fitting. Thumbnails and the first page
    // are set up after that, when the new layout exists.
    m_view->documentLoaded();
    m_view->setFit(PdfPageView::Fit::Width);
    m_thumbnails->setPageCount(m_pdf->pageCount());
    goToPage(0);
    return {};
}

int PdfViewer::currentPage() const {
    return m_view->currentPage();
}

void PdfViewer::goToPage(int page) {
    if (m_pdf->pageCount() <= 0)
        return;
    // Out-of-range requests are pulled in: in a 10-page document, 12 becomes 9 and -1 becomes 0.
    m_view->goToPage(std::clamp(page, 0, m_pdf->pageCount() - 1));
    // Focus goes to the pages, so Page Up and Page Down act there after a click in the thumbnails
    // or a menu choice.
    m_view->setFocus();
    updateStatus();
}

void PdfViewer::zoomBy(double factor) {
    m_view->setZoom(m_view->zoom() * factor);
}

void PdfViewer::turnPages(int degrees) {
    m_view->rotatePages(kTurnFirst, kTurnLast, degrees);
    // The same fixed range is redrawn in the thumbnail list, so the pictures show the turned
    // pages.
    m_thumbnails->refreshPages(kTurnFirst, kTurnLast);
}

QString PdfViewer::statusPageText() const {
    return m_page->text();
}

QString PdfViewer::statusZoomText() const {
    return m_zoom->text();
}

void PdfViewer::updateStatus() {
    // Called through retranslate() before the status labels exist.
    if (!m_page)
        return;
    const int count = m_pdf->pageCount();
    // Page -1 when the document is empty, which disables all four navigation actions below.
    const int page = count > 0 ? currentPage() : -1;
    m_page->setText(count > 0 ? i18n::text("docviewers.page").arg(page + 1).arg(count) : QString());
    // Shown as a percentage: a zoom of 1.25 reads as 125.
    const int zoom = qRound(m_view->zoom() * 100);
    // An empty document or a zero zoom leaves a placeholder of spaces instead of a number.
    m_zoom->setText(count > 0 && zoom > 0 ? i18n::text("docviewers.zoom").arg(zoom) : QStringLiteral("  "));
    if (m_actions.isEmpty())
        return;
    action("ActionFirstPage")->setEnabled(page > 0);
    action("ActionPriorPage")->setEnabled(page > 0);
    action("ActionNextPage")->setEnabled(page >= 0 && page < count - 1);
    action("ActionLastPage")->setEnabled(page >= 0 && page < count - 1);
}

void PdfViewer::openFindDialog() {
    // A new dialog starts a new search.
    m_lastSearch.clear();
    if (!m_findDialog) {
        // The dialog is made once and reused. Its callback passes forward before matchCase, and
        // the lambda reorders the arguments for find().
        m_findDialog = new FindTextDialog([this](const QString& text, bool forward, bool matchCase,
                                                 bool wholeWords) { find(text, matchCase, forward, wholeWords); },
                                          this);
    }
    m_findDialog->show();
    m_findDialog->raise();
    m_findDialog->activateWindow();
}

int PdfViewer::hitCount() const {
    return int(m_hits.size());
}

bool PdfViewer::find(const QString& text, bool matchCase, bool forward, bool wholeWords) {
    if (text.isEmpty())
        return false;
    // Hits are collected again only when the text or an option changed, or when no hits are held.
    // Otherwise the call just steps to the next hit.
    if (text != m_lastSearch || matchCase != m_lastCase || wholeWords != m_lastWords || m_hits.isEmpty()) {
        // Every hit of the document, in page order, found once per search.
        m_hits.clear();
        const Qt::CaseSensitivity cs = matchCase ? Qt::CaseSensitive : Qt::CaseInsensitive;
        for (int page = 0; page < m_pdf->pageCount(); ++page) {
            // Reading a page's text is the slow part of a search: each page is read once.
            if (m_pageTexts.size() <= page)
                m_pageTexts.append(m_pdf->getAllText(page).text());
            const QString& pageText = m_pageTexts.at(page);
            // The next search starts one character after the last hit, so hits may overlap: "aa"
            // in "aaa" is found at 0 and at 1.
            for (qsizetype at = pageText.indexOf(text, 0, cs); at >= 0; at = pageText.indexOf(text, at + 1, cs)) {
                // With whole words, "cat" inside "cats" is skipped because 's' follows it.
                if (wholeWords && (isWordCharacter(pageText, at - 1) || isWordCharacter(pageText, at + text.size())))
                    continue;
                // One box per line of the hit, not one per letter, so that the mark reads as a whole.
                m_hits.append({page, int(at), int(text.size()), std::nullopt});
            }
        }
        m_lastSearch = text;
        m_lastCase = matchCase;
        m_lastWords = wholeWords;
        // A new list of hits restarts the stepping at the first or last hit.
        m_hit = -1;
    }
    if (m_hits.isEmpty()) {
        // The next request starts a new search.
        m_lastSearch.clear();
        m_view->setHits({}, -1);
        statusBar()->showMessage(i18n::text("docviewers.notFound"), 3000);
        return false;
    }
    const int count = int(m_hits.size());
    // The first step goes to the first hit forward or the last backward. Later steps wrap: with 5
    // hits, forward from the last gives 0, and backward from 0 adds 4 and gives 4.
    if (m_hit < 0)
        m_hit = forward ? 0 : count - 1;
    else
        m_hit = (m_hit + (forward ? 1 : count - 1)) % count;
    m_view->setHits(m_hits, m_hit);
    statusBar()->showMessage(i18n::text("pdfviewer.hitOf").arg(m_hit + 1).arg(count), 5000);
    updateStatus();
    return true;
}

void PdfViewer::print() {
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(document().displayName);
    // The whole document is offered by default, and setMinMax keeps the chosen range within the
    // pages that exist.
    printer.setFromTo(1, m_pdf->pageCount());
    QPrintDialog dialog(&printer, this);
    dialog.setMinMax(1, m_pdf->pageCount());
    if (dialog.exec() != QDialog::Accepted)
        return;
    QPainter painter;
    if (!painter.begin(&printer))
        return;
    // A page number of 0 means no range was chosen, so printing runs from the first page to the
    // last.
    const int from = printer.fromPage() > 0 ? printer.fromPage() - 1 : 0;
    const int to = printer.toPage() > 0 ? printer.toPage() - 1 : m_pdf->pageCount() - 1;
    for (int page = from; page <= to; ++page) {
        // A new sheet is started before each page except the first, so no blank sheet leads.
        if (page > from)
            printer.newPage();
        // Rendered at the printer's resolution, as shown (turned pages print turned), and
        // fitted to the printable area.
        const QRect area = painter.viewport();
        const QSizeF points = m_view->shownPageSize(page);
        // Points are 1/72 inch: a 612 by 792 point page at 1200 dpi gives 10200 by 13200 pixels.
        // That size is then shrunk or grown to the printable area, keeping the page's shape.
        QSize pixels = (points * printer.resolution() / 72.0).toSize();
        pixels.scale(area.size(), Qt::KeepAspectRatio);
        painter.drawImage(QRect(area.topLeft(), pixels),
                          m_view->renderPage(page, pixels.width() / std::max(points.width(), 1.0)));
    }
    painter.end();
}

}  // namespace kv
