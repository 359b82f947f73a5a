/*
 * Shows a decoded picture in a label inside a scroll area and keeps its zoom, turns and resizes.
 * showBytes decodes through decodePictureContent, stores the content and the original bytes,
 * enables the actions and calls display. display rebuilds the label's pixmap or movie at the
 * current zoom and refreshes the status panels. The first zoom is set by fitToArea once the area
 * has a real size, which m_fitPending tracks and resizeEvent retries. Turning and resizing edit
 * the image in place, stop any animation and mark the viewer modified, so contentBytes then
 * re-encodes instead of returning the stored bytes.
 */
#include "viewers/PictureViewer.h"

#include "attachments/LanczosResampler.h"
#include "i18n/OwnText.h"
#include "i18n/Translator.h"
#include "viewers/PictureSizeDialog.h"
#include "viewers/PictureZoom.h"
#include "viewers/ViewerActions.h"

#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QIcon>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QMovie>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QResizeEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QStatusBar>
#include <QStyle>
#include <QToolBar>

namespace kv {
namespace {

// Our Lanczos filter is exact but slow; beyond this many source pixels the display is scaled
// with Qt's smooth filter instead (turns and Size still use ours).
constexpr qint64 kMaxLanczosDisplayPixels = 4LL * 1000 * 1000;

}  // namespace

PictureViewer::PictureViewer(ViewerHost& host, const ViewerDocument& document, QWidget* parent)
    : Viewer(host, document, parent) {
    setObjectName(QStringLiteral("PicViewer"));
    m_area = new QScrollArea(this);
    m_area->setObjectName(QStringLiteral("PictureArea"));
    m_area->setFrameShape(QFrame::NoFrame);
    m_area->setAlignment(Qt::AlignCenter);  // centred where smaller than the area, else at the top left
    m_area->setBackgroundRole(QPalette::Dark);
    // No parent: setWidget on the scroll area takes ownership.
    m_label = new QLabel;
    m_label->setObjectName(QStringLiteral("Picture"));
    m_label->setContextMenuPolicy(Qt::CustomContextMenu);
    // The filter turns left-button drags on the picture into scrolling; see eventFilter.
    m_label->installEventFilter(this);
    m_area->setWidget(m_label);
    setContent(m_area);
    m_width = new QLabel(this);
    m_height = new QLabel(this);
    m_zoomPanel = new QLabel(this);
    m_note = new QLabel(this);
    for (QLabel* panel : {m_width, m_height, m_zoomPanel}) {
        panel->setMinimumWidth(90);
        statusBar()->addWidget(panel);
    }
    statusBar()->addWidget(m_note, 1);
    createActions();
    retranslate();
}

PictureViewer::~PictureViewer() = default;

void PictureViewer::createActions() {
    auto make = [this](const char* name, const QKeySequence& keys = {}) {
        QAction* a = makeViewerAction(this, name);
        a->setShortcut(keys);
        // All start disabled; showBytes enables them once a picture has been decoded.
        a->setEnabled(false);
        m_actions.insert(a->objectName(), a);
        return a;
    };
    QAction* print = make("ActionPrint", QKeySequence::Print);
    QAction* copy = make("ActionCopy", QKeySequence::Copy);
    QAction* in = make("ActionZoomIn", QKeySequence::ZoomIn);
    QAction* out = make("ActionZoomOut", QKeySequence::ZoomOut);
    QAction* full = make("ActionZoom100", QKeySequence(Qt::CTRL | Qt::Key_0));
    QAction* right = make("ActionTurnRight", QKeySequence(Qt::CTRL | Qt::Key_R));
    QAction* left = make("ActionTurnLeft", QKeySequence(Qt::CTRL | Qt::Key_L));
    QAction* size = make("ActionSize");
    print->setIcon(QIcon::fromTheme(QStringLiteral("document-print")));  // no stand-in: a disk would mean Save
    connect(print, &QAction::triggered, this, &PictureViewer::print);
    connect(copy, &QAction::triggered, this, &PictureViewer::copy);
    connect(in, &QAction::triggered, this, &PictureViewer::zoomIn);
    connect(out, &QAction::triggered, this, &PictureViewer::zoomOut);
    connect(full, &QAction::triggered, this, &PictureViewer::zoomReset);
    connect(right, &QAction::triggered, this, [this] { turn(true); });
    connect(left, &QAction::triggered, this, [this] { turn(false); });
    connect(size, &QAction::triggered, this, &PictureViewer::chooseSize);
    // Inserted before the fourth entry of the File menu; value(3) yields null when there are fewer
    // entries, and insertAction then appends.
    fileMenu()->insertAction(fileMenu()->actions().value(3), print);
    m_editMenu = new QMenu(this);
    m_editMenu->setObjectName(QStringLiteral("EditMenu"));
    m_editMenu->addAction(copy);
    m_viewMenu = new QMenu(this);
    m_viewMenu->setObjectName(QStringLiteral("ViewMenu"));
    m_viewMenu->addActions({in, out, full});
    m_viewMenu->addSeparator();
    m_viewMenu->addActions({right, left, size});
    addMenu(m_editMenu);
    addMenu(m_viewMenu);
    toolBar()->addActions({print, copy});
    toolBar()->addSeparator();
    toolBar()->addActions({in, out, full});
    toolBar()->addSeparator();
    toolBar()->addActions({left, right});
    // The menu lives only while exec runs; the captured actions belong to the viewer.
    connect(m_label, &QWidget::customContextMenuRequested, this, [this, copy, left, right, size](const QPoint& at) {
        QMenu menu(this);
        menu.addActions({copy, left, right, size});
        menu.exec(m_label->mapToGlobal(at));
    });
}

void PictureViewer::retranslate() {
    Viewer::retranslate();
    // Guards calls made before createActions has filled the map.
    if (m_actions.isEmpty())
        return;
    setActionTexts(m_actions[QStringLiteral("ActionPrint")], i18n::text("pages.print"),
                   i18n::text("picviewer.printHint"));
    setActionTexts(m_actions[QStringLiteral("ActionCopy")], i18n::text("editor.copy"),
                   i18n::text("picviewer.copyHint"));
    setActionTexts(m_actions[QStringLiteral("ActionZoomIn")], i18n::text("picviewer.zoomIn"),
                   i18n::text("picviewer.zoomInHint"));
    setActionTexts(m_actions[QStringLiteral("ActionZoomOut")], i18n::text("picviewer.zoomOut"),
                   i18n::text("picviewer.zoomOutHint"));
    setActionTexts(m_actions[QStringLiteral("ActionZoom100")], i18n::text("picviewer.zoom100"),
                   i18n::text("picviewer.zoom100Hint"));
    setActionTexts(m_actions[QStringLiteral("ActionTurnRight")], i18n::text("picviewer.turnRight"),
                   i18n::text("picviewer.turnRightHint"));
    setActionTexts(m_actions[QStringLiteral("ActionTurnLeft")], i18n::text("picviewer.turnLeft"),
                   i18n::text("picviewer.turnLeftHint"));
    setActionTexts(m_actions[QStringLiteral("ActionSize")], i18n::text("picviewer.size"),
                   i18n::text("picviewer.sizeHint"));
    m_editMenu->setTitle(i18n::cmd(14));
    m_viewMenu->setTitle(i18n::cmd(23));
    updatePanels();
}

Status PictureViewer::showBytes(const QByteArray& bytes) {
    Result<PictureContent> decoded = decodePictureContent(bytes);
    if (!decoded) {
        // The decoder's own message is replaced by a translated one naming the document; only
        // TooLarge keeps its code.
        if (decoded.error().code == TooLarge)
            return makeError(TooLarge, i18n::text("picviewer.bomb").arg(document().displayName));
        return makeError(InvalidArgument, i18n::text("picviewer.cannotDecode").arg(document().displayName));
    }
    m_content = std::move(*decoded);
    m_bytes = bytes;
    // Reset for each document; the real starting zoom comes from fitToArea.
    m_zoom = 100;
    m_fitPending = true;
    // When hidden, the viewport has no useful size yet, so the fit waits for resizeEvent.
    if (isVisible())
        fitToArea();
    // The QMovie reads from a buffer over m_bytes, so m_bytes must stay unchanged while the movie
    // exists.
    if (m_content.animated) {
        m_bytes = bytes;
        auto* buffer = new QBuffer(&m_bytes, this);
        buffer->open(QIODevice::ReadOnly);
        m_movie = new QMovie(buffer, QByteArray(), this);
    }
    // A reduced picture keeps Print, Copy and zoom but not Turn or Size, so the reduced copy can
    // never replace the stored original.
    const bool editable = !m_content.reduced;
    for (QAction* a : m_actions)
        a->setEnabled(true);
    for (const char* name : {"ActionTurnRight", "ActionTurnLeft", "ActionSize"})
        m_actions[QLatin1String(name)]->setEnabled(editable);
    display();
    return {};
}

void PictureViewer::display() {
    m_area->horizontalScrollBar()->setValue(0);
    m_area->verticalScrollBar()->setValue(0);
    const QSize size = zoomedSize(m_content.image.size(), m_zoom);
    if (m_movie) {
        m_movie->setScaledSize(size);
        m_label->setMovie(m_movie);
        m_movie->start();
    } else if (size == m_content.image.size()) {
        m_label->setPixmap(QPixmap::fromImage(m_content.image));
    } else if (qint64(m_content.image.width()) * m_content.image.height() <= kMaxLanczosDisplayPixels) {
        m_label->setPixmap(QPixmap::fromImage(LanczosResample(m_content.image, size)));
    } else {
        m_label->setPixmap(
            QPixmap::fromImage(m_content.image.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)));
    }
    m_label->resize(size);
    const QSize area = m_area->viewport()->size();
    // The drag cursor shows only when the picture overflows the viewport in either direction.
    const bool larger = size.width() > area.width() || size.height() > area.height();
    m_label->setCursor(larger ? Qt::SizeAllCursor : Qt::ArrowCursor);
    updatePanels();
}

void PictureViewer::updatePanels() {
    if (!m_width)
        return;
    const QSize size = m_content.image.size();
    m_width->setText(i18n::text("picviewer.widthPanel").arg(size.width()));
    m_height->setText(i18n::text("picviewer.heightPanel").arg(size.height()));
    m_zoomPanel->setText(i18n::text("picviewer.zoomPanel").arg(m_zoom));
    QString note;
    // The reduced note takes precedence, so at most one note shows.
    if (m_content.reduced)
        note = i18n::text("picviewer.reduced").arg(m_content.originalSize.width()).arg(m_content.originalSize.height());
    else if (!m_content.format.isEmpty() && m_content.saveFormat != m_content.format)
        note = i18n::text("picviewer.savedAsPng").arg(QString::fromLatin1(m_content.format).toUpper());
    m_note->setText(note);
}

void PictureViewer::zoomIn() {
    // zoomedIn returns the same zoom when the next step would pass the pixel limit.
    m_zoom = zoomedIn(m_zoom, m_content.image.size());
    display();
}

void PictureViewer::zoomOut() {
    m_zoom = zoomedOut(m_zoom);
    display();
}

void PictureViewer::zoomReset() {
    m_zoom = 100;
    display();
}

// Once m_movie is null, display falls back to the still image.
void PictureViewer::stopAnimation() {
    if (!m_movie)
        return;
    m_movie->stop();
    m_label->setMovie(nullptr);
    delete m_movie;
    m_movie = nullptr;
}

void PictureViewer::changed() {
    m_modified = true;
    updatePanels();
    updateSave();
}

void PictureViewer::turn(bool right) {
    if (m_content.image.isNull() || m_content.reduced)
        return;
    stopAnimation();
    // A 90-degree turn swaps width and height; display and the panels pick up the new size.
    m_content.image = m_content.image.transformed(QTransform().rotate(right ? 90 : -90));
    display();
    changed();
}

void PictureViewer::resizePicture(QSize size) {
    if (m_content.image.isNull() || m_content.reduced || size.isEmpty())
        return;
    stopAnimation();
    const bool alpha = m_content.image.hasAlphaChannel();
    QImage resized = LanczosResample(m_content.image, size);
    if (alpha)  // our resampler writes no alpha: transparency is kept with Qt's filter
        resized = m_content.image.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    m_content.image = resized;
    changed();  // shown at the new size with the next zoom or turn
}

void PictureViewer::chooseSize() {
    PictureSizeDialog dialog(m_content.image.size(), this);
    if (dialog.exec() == QDialog::Accepted)
        resizePicture(dialog.chosenSize());
}

// Falls back to the movie's current frame when the label shows an animation and holds no pixmap.
void PictureViewer::copy() {
    // The picture as shown, at the current zoom.
    if (const QPixmap shown = m_label->pixmap(); !shown.isNull())
        QApplication::clipboard()->setImage(shown.toImage());
    else if (m_movie)
        QApplication::clipboard()->setImage(m_movie->currentImage());
}

void PictureViewer::print() {
    QPrinter printer;
    printer.setDocName(document().displayName);
    QPrintDialog dialog(&printer, this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    QPainter painter(&printer);
    painter.drawImage(QPoint(250, 250), m_content.image);
}

Result<QByteArray> PictureViewer::contentBytes() const {
    if (m_content.image.isNull())
        return makeError(InvalidArgument, i18n::text("picviewer.cannotDecode").arg(document().displayName));
    // m_modified is set by changed() and cleared by setUnmodified, so an untouched picture is
    // saved byte for byte.
    if (!m_modified && !m_bytes.isEmpty())
        return m_bytes;  // unchanged: the stored bytes as they are
    // Uses saveFormat, so a format Qt cannot write comes out as PNG.
    return encodePicture(m_content.image, m_content.saveFormat);
}

void PictureViewer::resizeEvent(QResizeEvent* event) {
    Viewer::resizeEvent(event);
    // The area takes its size after this event: the fit waits for it.
    if (m_fitPending)
        QMetaObject::invokeMethod(this, &PictureViewer::fitToArea, Qt::QueuedConnection);
}

void PictureViewer::fitToArea() {
    // Several queued calls can arrive; only the first one made while visible and holding a picture
    // does the fit.
    if (!m_fitPending || m_content.image.isNull() || !isVisible())
        return;
    m_fitPending = false;
    m_zoom = initialPictureZoom(m_content.image.size(), m_area->viewport()->size());
    display();
}

QWidget* PictureViewer::focusTarget() const {
    return m_area;
}

bool PictureViewer::eventFilter(QObject* watched, QEvent* event) {
    if (watched != m_label)
        return Viewer::eventFilter(watched, event);
    switch (event->type()) {
        case QEvent::MouseButtonPress: {
            auto* mouse = static_cast<QMouseEvent*>(event);
            if (mouse->button() == Qt::LeftButton) {
                m_dragging = true;
                // Global coordinates, because the label moves under the cursor as it scrolls, and
                // local positions would shift with each step.
                m_dragFrom = mouse->globalPosition().toPoint();
            }
            break;
        }
        case QEvent::MouseMove:
            if (m_dragging) {
                const QPoint now = static_cast<QMouseEvent*>(event)->globalPosition().toPoint();
                // The difference is old minus new, so moving the mouse right lowers the scroll
                // value and the picture follows the hand.
                const QPoint by = m_dragFrom - now;
                m_area->horizontalScrollBar()->setValue(m_area->horizontalScrollBar()->value() + by.x());
                m_area->verticalScrollBar()->setValue(m_area->verticalScrollBar()->value() + by.y());
                m_dragFrom = now;
            }
            break;
        case QEvent::MouseButtonRelease:
            m_dragging = false;
            break;
        default:
            break;
    }
    // Events are passed on rather than consumed, so the label still receives them.
    return Viewer::eventFilter(watched, event);
}

}  // namespace kv
