/*
 * A frameless, always-on-top window with a frame in the middle whose inside is cut out of the
 * window mask, so the screen shows through where the picture will be taken. Mouse presses on the
 * top and bottom bars are handed to the window system. A press on a corner grip resizes the
 * window; a press anywhere else on a bar moves it. capture() passes the frame's inner rectangle,
 * in global coordinates, to GrabScreenArea. It then hands the picture to m_sink and minimizes the
 * window, or hands the error to m_errors.
 */
#include "tools/ScreenshotForm.h"

#include "i18n/OwnText.h"
#include "i18n/Translator.h"
#include "tools/ScreenGrab.h"

#include <QApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QScreen>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWindow>

namespace kv {
namespace {
constexpr int kBorder = 2;  // the capture area's frame, inside which the picture is taken
constexpr int kGrip = 16;   // the corner grips at the ends of the bars
}  // namespace

ScreenshotForm::ScreenshotForm(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
    setObjectName(QStringLiteral("ScreenshotForm"));
    // The window is deleted on close, which is why capture() guards its callback with a QPointer.
    setAttribute(Qt::WA_DeleteOnClose);
    setMinimumSize(160, 100);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // This widget's eventFilter watches each bar. Mouse tracking delivers moves without a held
    // button, so the cursor can change over the grips.
    const auto bar = [this] {
        auto* widget = new QFrame(this);
        widget->setFrameShape(QFrame::StyledPanel);
        widget->setAutoFillBackground(true);
        widget->setCursor(Qt::SizeAllCursor);
        widget->installEventFilter(this);
        widget->setMouseTracking(true);
        return widget;
    };
    m_top = bar();
    auto* topLayout = new QHBoxLayout(m_top);
    // Side margins of kGrip + 2 keep the buttons clear of the corner grips.
    topLayout->setContentsMargins(kGrip + 2, 2, kGrip + 2, 2);
    m_shoot = new QToolButton(m_top);
    m_shoot->setObjectName(QStringLiteral("ScreenshotButton"));
    m_shoot->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_shoot->setIcon(QIcon::fromTheme(QStringLiteral("camera-photo")));
    m_close = new QToolButton(m_top);
    m_close->setObjectName(QStringLiteral("CloseButton"));
    m_close->setIcon(style()->standardIcon(QStyle::SP_TitleBarCloseButton));
    m_close->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    topLayout->addWidget(m_shoot);
    topLayout->addStretch(1);
    topLayout->addWidget(m_close);
    m_area = new QFrame(this);
    static_cast<QFrame*>(m_area)->setFrameShape(QFrame::Box);
    // The box line is kBorder wide, the same amount captureRect and reshape trim from each side.
    static_cast<QFrame*>(m_area)->setLineWidth(kBorder);
    m_area->setMinimumSize(40, 20);
    m_bottom = bar();
    auto* bottomLayout = new QHBoxLayout(m_bottom);
    bottomLayout->setContentsMargins(kGrip + 2, 2, kGrip + 2, 2);
    m_size = new QLabel(m_bottom);
    bottomLayout->addStretch(1);
    bottomLayout->addWidget(m_size);
    layout->addWidget(m_top);
    // The area takes all the stretch, so resizing the window resizes the capture area.
    layout->addWidget(m_area, 1);
    layout->addWidget(m_bottom);
    connect(m_shoot, &QToolButton::clicked, this, &ScreenshotForm::capture);
    connect(m_close, &QToolButton::clicked, this, &QWidget::close);
    connect(&i18n::Translator::instance(), &i18n::Translator::languageChanged, this, &ScreenshotForm::retranslate);
    resize(480, 360);
    retranslate();
}

QRect ScreenshotForm::captureRect() const {
    // Example: a 300×200 area gives a 296×196 rectangle starting 2 pixels in from its top-left,
    // mapped to global screen coordinates.
    const QRect inner = m_area->rect().adjusted(kBorder, kBorder, -kBorder, -kBorder);
    return QRect(m_area->mapToGlobal(inner.topLeft()), inner.size());
}

QString ScreenshotForm::sizeText() const {
    const QSize size = captureRect().size();
    return i18n::text("tools.height") + u' ' + QString::number(size.height()) + QStringLiteral("   ") +
           i18n::text("tools.width") + u' ' + QString::number(size.width());
}

void ScreenshotForm::capture() {
    const QRect area = captureRect();
    // The form may be closed and deleted while a portal request is pending; the QPointer turns the
    // callback into a no-op then.
    QPointer<ScreenshotForm> self(this);
    GrabScreenArea(area, this, [self](Result<QImage> picture) {
        if (!self)
            return;
        if (!picture) {
            if (self->m_errors)
                self->m_errors(picture.error());
            return;
        }
        if (self->m_sink)
            self->m_sink(*picture);
        // Only a successful picture minimizes the window; after an error it stays as it is.
        self->showMinimized();
    });
}

void ScreenshotForm::showAndRaise() {
    // A minimized window is restored first, then shown, raised and activated.
    if (isMinimized())
        showNormal();
    show();
    raise();
    activateWindow();
}

void ScreenshotForm::reshape() {
    // The whole window but the inside of the capture area.
    const QRect inner = m_area->geometry().adjusted(kBorder, kBorder, -kBorder, -kBorder);
    // The mask is in this window's coordinates, which is why m_area->geometry() is used here
    // instead of the rect() used in captureRect.
    setMask(QRegion(rect()) - QRegion(inner));
    m_size->setText(sizeText());
}

void ScreenshotForm::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // Activating the layout first brings m_area's geometry up to date before the mask and label
    // are computed.
    layout()->activate();
    reshape();
}

void ScreenshotForm::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    layout()->activate();
    reshape();
}

bool ScreenshotForm::eventFilter(QObject* watched, QEvent* event) {
    if ((watched == m_top || watched == m_bottom) && event->type() == QEvent::MouseButtonPress) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        auto* bar = static_cast<QWidget*>(watched);
        QWindow* window = windowHandle();
        if (mouse->button() != Qt::LeftButton || !window)
            return false;
        const int x = mouse->position().toPoint().x();
        // A press within kGrip pixels of either end of a bar resizes from that corner, e.g. the
        // top bar's left end gives TopEdge|LeftEdge. A press elsewhere on the bar moves the
        // window.
        const bool left = x < kGrip;
        const bool right = x >= bar->width() - kGrip;
        if (left || right) {
            const Qt::Edges edges =
                Qt::Edges(left ? Qt::LeftEdge : Qt::RightEdge) | (watched == m_top ? Qt::TopEdge : Qt::BottomEdge);
            window->startSystemResize(edges);
        } else {
            window->startSystemMove();
        }
        // Left presses on a bar are consumed here; other buttons, and the case with no native
        // window, return false above.
        return true;
    }
    if ((watched == m_top || watched == m_bottom) && event->type() == QEvent::MouseMove) {
        auto* bar = static_cast<QWidget*>(watched);
        const int x = static_cast<QMouseEvent*>(event)->position().toPoint().x();
        const bool top = watched == m_top;
        // The cursor follows the corner's diagonal: top-left and bottom-right use SizeFDiag, the
        // other two corners SizeBDiag. Moves are not consumed.
        if (x < kGrip)
            bar->setCursor(top ? Qt::SizeFDiagCursor : Qt::SizeBDiagCursor);
        else if (x >= bar->width() - kGrip)
            bar->setCursor(top ? Qt::SizeBDiagCursor : Qt::SizeFDiagCursor);
        else
            bar->setCursor(Qt::SizeAllCursor);
    }
    return QWidget::eventFilter(watched, event);
}

void ScreenshotForm::retranslate() {
    const QString shot = i18n::own(i18n::OwnText::Screenshot);
    setWindowTitle(shot);
    m_shoot->setText(shot);
    m_shoot->setToolTip(shot);
    // This runs from the constructor and on every languageChanged. It also refreshes the size
    // label, whose words are translated.
    m_close->setText(i18n::asTitle(i18n::cmd(301)));
    m_close->setToolTip(i18n::asTitle(i18n::cmd(301)) + u'\n' + i18n::own(i18n::OwnText::CloseWindowHint));
    m_size->setText(sizeText());
}

}  // namespace kv
