#include "viewers/PdfViewer.h"

#include "i18n/OwnText.h"
#include "i18n/Translator.h"
#include "viewers/ViewerActions.h"

#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QInputDialog>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPdfDocument>
#include <QPdfPageNavigator>
#include <QPdfSelection>
#include <QPdfView>
#include <QPrintDialog>
#include <QPrinter>
#include <QStatusBar>
#include <QStyle>
#include <QToolBar>

namespace kv {
namespace {

constexpr double kZoomStep = 1.25;

}  // namespace

PdfViewer::PdfViewer(ViewerHost& host, const ViewerDocument& document, QWidget* parent)
    : Viewer(host, document, parent) {
    setObjectName(QStringLiteral("PdfViewer"));
    m_pdf = new QPdfDocument(this);
    m_buffer = new QBuffer(this);
    m_view = new QPdfView(this);
    m_view->setObjectName(QStringLiteral("PdfView"));
    m_view->setPageMode(QPdfView::PageMode::MultiPage);
    m_view->setZoomMode(QPdfView::ZoomMode::FitToWidth);
    m_view->setDocument(m_pdf);
    setContent(m_view);
    m_page = new QLabel(this);
    m_zoom = new QLabel(this);
    statusBar()->addWidget(m_page);
    statusBar()->addWidget(m_zoom);
    m_askPassword = [this]() -> std::optional<QString> {
        bool ok = false;
        const QString typed =
            QInputDialog::getText(this, QApplication::applicationDisplayName(),
                                  i18n::own(i18n::OwnText::Password) + u':', QLineEdit::Password, QString(), &ok);
        return ok ? std::optional<QString>(typed) : std::nullopt;
    };
    createActions();
    connect(m_view->pageNavigator(), &QPdfPageNavigator::currentPageChanged, this, &PdfViewer::updateStatus);
    connect(m_view, &QPdfView::zoomFactorChanged, this, &PdfViewer::updateStatus);
    PdfViewer::retranslate();
    updateStatus();
}

PdfViewer::~PdfViewer() {
    // The document reads from the buffer until it is closed.
    m_view->setDocument(nullptr);
    m_pdf->close();
}

void PdfViewer::createActions() {
    auto make = [this](const char* name, QStyle::StandardPixmap icon = QStyle::SP_CustomBase) {
        QAction* action = makeViewerAction(this, name, icon);
        m_actions.insert(action->objectName(), action);
        return action;
    };
    QAction* print = make("ActionPrint");
    print->setShortcut(QKeySequence::Print);
    QAction* find = make("ActionFind");
    find->setShortcut(QKeySequence::Find);
    QAction* findNext = make("ActionFindNext");
    findNext->setShortcut(QKeySequence::FindNext);
    QAction* zoomIn = make("ActionZoomIn");
    zoomIn->setShortcut(QKeySequence::ZoomIn);
    QAction* zoomOut = make("ActionZoomOut");
    zoomOut->setShortcut(QKeySequence::ZoomOut);
    QAction* zoom100 = make("ActionZoom100");
    QAction* pageWidth = make("ActionPageWidth");
    QAction* fullPage = make("ActionFullPage");
    QAction* first = make("ActionFirstPage", QStyle::SP_MediaSkipBackward);
    QAction* prior = make("ActionPriorPage", QStyle::SP_ArrowLeft);
    prior->setShortcut(Qt::Key_PageUp);
    QAction* next = make("ActionNextPage", QStyle::SP_ArrowRight);
    next->setShortcut(Qt::Key_PageDown);
    QAction* last = make("ActionLastPage", QStyle::SP_MediaSkipForward);

    connect(print, &QAction::triggered, this, &PdfViewer::print);
    connect(find, &QAction::triggered, this, [this] {
        bool ok = false;
        const QString text = QInputDialog::getText(this, i18n::asTitle(i18n::text("viewers.findMenu")),
                                                   i18n::asTitle(i18n::text("viewers.find")) + u':', QLineEdit::Normal,
                                                   m_lastSearch, &ok);
        if (ok && !text.isEmpty())
            this->find(text);
    });
    connect(findNext, &QAction::triggered, this, [this] {
        if (!m_lastSearch.isEmpty())
            this->find(m_lastSearch);
    });
    connect(zoomIn, &QAction::triggered, this, [this] { zoomBy(kZoomStep); });
    connect(zoomOut, &QAction::triggered, this, [this] { zoomBy(1.0 / kZoomStep); });
    connect(zoom100, &QAction::triggered, this, [this] {
        m_view->setZoomMode(QPdfView::ZoomMode::Custom);
        m_view->setZoomFactor(1.0);
        updateStatus();
    });
    connect(pageWidth, &QAction::triggered, this, [this] {
        m_view->setZoomMode(QPdfView::ZoomMode::FitToWidth);
        updateStatus();
    });
    connect(fullPage, &QAction::triggered, this, [this] {
        m_view->setZoomMode(QPdfView::ZoomMode::FitInView);
        updateStatus();
    });
    connect(first, &QAction::triggered, this, [this] { goToPage(0); });
    connect(prior, &QAction::triggered, this, [this] { goToPage(currentPage() - 1); });
    connect(next, &QAction::triggered, this, [this] { goToPage(currentPage() + 1); });
    connect(last, &QAction::triggered, this, [this] { goToPage(m_pdf->pageCount() - 1); });

    fileMenu()->insertAction(fileMenu()->actions().value(3), print);
    auto* edit = new QMenu(this);
    edit->setObjectName(QStringLiteral("EditMenu"));
    edit->addActions({find, findNext});
    m_viewMenu = new QMenu(this);
    m_viewMenu->setObjectName(QStringLiteral("ViewMenu"));
    m_viewMenu->addActions({zoomIn, zoomOut, zoom100, pageWidth, fullPage});
    m_pageMenu = new QMenu(this);
    m_pageMenu->setObjectName(QStringLiteral("PageMenu"));
    m_pageMenu->addActions({first, prior, next, last});
    addMenu(edit);
    addMenu(m_viewMenu);
    addMenu(m_pageMenu);
    m_actions.insert(QStringLiteral("EditMenu"), edit->menuAction());
    toolBar()->addAction(print);
    toolBar()->addSeparator();
    toolBar()->addActions({first, prior, next, last});
    toolBar()->addSeparator();
    toolBar()->addActions({zoomOut, zoomIn, find});
}

void PdfViewer::retranslate() {
    Viewer::retranslate();
    if (m_actions.isEmpty())
        return;
    setActionTexts(m_actions[QStringLiteral("ActionPrint")], i18n::text("pages.print"),
                   i18n::text("viewers.printHint"));
    setActionTexts(m_actions[QStringLiteral("ActionFind")], i18n::text("viewers.findMenu"),
                   i18n::own(i18n::OwnText::FindHint));
    setActionTexts(m_actions[QStringLiteral("ActionFindNext")], i18n::text("docviewers.findNext"));
    setActionTexts(m_actions[QStringLiteral("ActionZoomIn")], i18n::text("docviewers.zoomIn"));
    setActionTexts(m_actions[QStringLiteral("ActionZoomOut")], i18n::text("docviewers.zoomOut"));
    setActionTexts(m_actions[QStringLiteral("ActionZoom100")], i18n::text("docviewers.zoom100"));
    setActionTexts(m_actions[QStringLiteral("ActionPageWidth")], i18n::text("docviewers.pageWidth"));
    setActionTexts(m_actions[QStringLiteral("ActionFullPage")], i18n::text("docviewers.fullPage"));
    setActionTexts(m_actions[QStringLiteral("ActionFirstPage")], i18n::text("docviewers.firstPage"));
    setActionTexts(m_actions[QStringLiteral("ActionPriorPage")], i18n::text("docviewers.priorPage"));
    setActionTexts(m_actions[QStringLiteral("ActionNextPage")], i18n::text("docviewers.nextPage"));
    setActionTexts(m_actions[QStringLiteral("ActionLastPage")], i18n::text("docviewers.lastPage"));
    m_actions[QStringLiteral("EditMenu")]->setText(i18n::cmd(14));
    m_viewMenu->setTitle(i18n::text("docviewers.viewMenu"));
    m_pageMenu->setTitle(i18n::text("docviewers.pageMenu"));
    updateStatus();
}

QWidget* PdfViewer::focusTarget() const {
    return m_view;
}

Status PdfViewer::showBytes(const QByteArray& bytes) {
    m_bytes = bytes;
    return showPdf(bytes);
}

Status PdfViewer::showPdf(const QByteArray& pdfBytes) {
    m_pdf->close();
    m_shown = pdfBytes;
    m_buffer->close();
    m_buffer->setData(m_shown);
    m_buffer->open(QIODevice::ReadOnly);
    m_pdf->setPassword(QString());
    for (;;) {
        m_buffer->seek(0);
        m_pdf->load(m_buffer);
        if (m_pdf->error() != QPdfDocument::Error::IncorrectPassword)
            break;
        const std::optional<QString> password = m_askPassword();
        if (!password)
            return makeError(PasswordCancelled, i18n::text("docviewers.passwordNeeded"));
        m_pdf->setPassword(*password);
    }
    if (m_pdf->status() != QPdfDocument::Status::Ready)
        return makeError(Damaged, i18n::text("docviewers.damagedPdf"));
    m_lastSearch.clear();
    m_hits.clear();
    m_hit = -1;
    m_view->setZoomMode(QPdfView::ZoomMode::FitToWidth);
    goToPage(0);
    return {};
}

int PdfViewer::currentPage() const {
    return m_view->pageNavigator()->currentPage();
}

void PdfViewer::goToPage(int page) {
    if (m_pdf->pageCount() <= 0)
        return;
    page = std::clamp(page, 0, m_pdf->pageCount() - 1);
    m_view->pageNavigator()->jump(page, QPointF(), m_view->pageNavigator()->currentZoom());
    updateStatus();
}

void PdfViewer::zoomBy(double factor) {
    const double current = m_view->zoomFactor();
    m_view->setZoomMode(QPdfView::ZoomMode::Custom);
    m_view->setZoomFactor(std::clamp(current * factor, 0.1, 10.0));
    updateStatus();
}

QString PdfViewer::statusPageText() const {
    return m_page->text();
}

void PdfViewer::updateStatus() {
    if (!m_page)
        return;
    const int count = m_pdf->pageCount();
    const int page = count > 0 ? currentPage() : -1;
    m_page->setText(count > 0 ? i18n::text("docviewers.page").arg(page + 1).arg(count) : QString());
    m_zoom->setText(m_view->zoomMode() == QPdfView::ZoomMode::Custom
                        ? i18n::text("docviewers.zoom").arg(qRound(m_view->zoomFactor() * 100))
                        : QString());
    if (m_actions.isEmpty())
        return;
    m_actions[QStringLiteral("ActionFirstPage")]->setEnabled(page > 0);
    m_actions[QStringLiteral("ActionPriorPage")]->setEnabled(page > 0);
    m_actions[QStringLiteral("ActionNextPage")]->setEnabled(page >= 0 && page < count - 1);
    m_actions[QStringLiteral("ActionLastPage")]->setEnabled(page >= 0 && page < count - 1);
}

bool PdfViewer::find(const QString& text) {
    if (text != m_lastSearch) {
        // Every hit of the document, in page order, found once per text.
        m_hits.clear();
        for (int page = 0; page < m_pdf->pageCount(); ++page) {
            const QString pageText = m_pdf->getAllText(page).text();
            for (qsizetype at = pageText.indexOf(text, 0, Qt::CaseInsensitive); at >= 0;
                 at = pageText.indexOf(text, at + text.size(), Qt::CaseInsensitive))
                m_hits.append({page, int(at)});
        }
        m_lastSearch = text;
        m_hit = -1;
    }
    if (m_hits.isEmpty()) {
        // The next request starts a new search.
        m_lastSearch.clear();
        statusBar()->showMessage(i18n::text("docviewers.notFound"), 3000);
        return false;
    }
    m_hit = (m_hit + 1) % int(m_hits.size());
    const auto [page, at] = m_hits.at(m_hit);
    const QPdfSelection found = m_pdf->getSelectionAtIndex(page, at, int(text.size()));
    m_view->pageNavigator()->jump(page, found.boundingRectangle().topLeft(), m_view->pageNavigator()->currentZoom());
    statusBar()->showMessage(found.text());
    updateStatus();
    return true;
}

void PdfViewer::print() {
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(document().displayName);
    printer.setFromTo(1, m_pdf->pageCount());
    QPrintDialog dialog(&printer, this);
    dialog.setMinMax(1, m_pdf->pageCount());
    if (dialog.exec() != QDialog::Accepted)
        return;
    QPainter painter;
    if (!painter.begin(&printer))
        return;
    const int from = printer.fromPage() > 0 ? printer.fromPage() - 1 : 0;
    const int to = printer.toPage() > 0 ? printer.toPage() - 1 : m_pdf->pageCount() - 1;
    for (int page = from; page <= to; ++page) {
        if (page > from)
            printer.newPage();
        // Rendered at the printer's resolution and fitted to the printable area.
        const QRect area = painter.viewport();
        const QSizeF points = m_pdf->pagePointSize(page);
        QSize pixels = (points * printer.resolution() / 72.0).toSize();
        pixels.scale(area.size(), Qt::KeepAspectRatio);
        painter.drawImage(QRect(area.topLeft(), pixels), m_pdf->render(page, pixels));
    }
    painter.end();
}

}  // namespace kv
