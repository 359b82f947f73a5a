/*
 * Copies a screen rectangle, either directly through QScreen::grabWindow or, on Wayland platforms,
 * through the desktop portal's Screenshot call over the session D-Bus. Each portal request gets a
 * PortalRequest object. It subscribes to the Response signal on the request's path and then makes
 * the call. When the answer comes, it crops the returned full-desktop file with CropToArea,
 * scaling logical coordinates to image pixels. PortalRequest calls done at most once through
 * finish() and then schedules its own deletion.
 */
#include "tools/ScreenGrab.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusReply>
#include <QGuiApplication>
#include <QPixmap>
#include <QRandomGenerator>
#include <QScreen>
#include <QUrl>

namespace kv {
namespace {

Error refused(const QString& why) {
    return makeError(Unsupported, QStringLiteral("The desktop did not allow the screenshot (%1).").arg(why));
}

// Waits for the portal's answer to one request, then goes.
class PortalRequest : public QObject {
    Q_OBJECT
public:
    PortalRequest(const QRect& area, std::function<void(Result<QImage>)> done, QObject* parent)
        : QObject(parent), m_area(area), m_done(std::move(done)) {}

    void start() {
        QDBusConnection bus = QDBusConnection::sessionBus();
        if (!bus.isConnected()) {
            finish(refused(QStringLiteral("no session bus")));
            return;
        }
        // The request's object path is known in advance from the handle token, so the answer
        // cannot arrive before we listen for it.
        const QString token = QStringLiteral("kelvora%1").arg(QRandomGenerator::global()->generate());
        // The unique bus name loses its leading ':' and has dots replaced with underscores, e.g.
        // ':1.42' becomes '1_42', the form the portal uses for the sender in request paths.
        const QString sender = bus.baseService().mid(1).replace(u'.', u'_');
        const QString path = QStringLiteral("/org/freedesktop/portal/desktop/request/%1/%2").arg(sender, token);
        // The subscription is made before the call, so a Response that arrives while bus.call
        // blocks still reaches response().
        bus.connect(QStringLiteral("org.freedesktop.portal.Desktop"), path,
                    QStringLiteral("org.freedesktop.portal.Request"), QStringLiteral("Response"), this,
                    SLOT(response(uint, QVariantMap)));
        QDBusMessage call = QDBusMessage::createMethodCall(
            QStringLiteral("org.freedesktop.portal.Desktop"), QStringLiteral("/org/freedesktop/portal/desktop"),
            QStringLiteral("org.freedesktop.portal.Screenshot"), QStringLiteral("Screenshot"));
        // An empty parent-window string, and a non-interactive request for the whole screen.
        call << QString()
             << QVariantMap{{QStringLiteral("handle_token"), token}, {QStringLiteral("interactive"), false}};
        // This is a blocking call that returns once the portal has taken the request; the picture
        // arrives later through Response. Only a D-Bus error finishes the request here; otherwise
        // the object waits for the signal.
        const QDBusMessage reply = bus.call(call);
        if (reply.type() == QDBusMessage::ErrorMessage)
            finish(refused(reply.errorMessage()));
    }

public slots:
    void response(uint code, const QVariantMap& results) {
        // Any non-zero code is reported as refused, with the code in the message.
        if (code != 0) {
            finish(refused(QStringLiteral("answer %1").arg(code)));
            return;
        }
        const QImage whole(QUrl(results.value(QStringLiteral("uri")).toString()).toLocalFile());
        if (whole.isNull()) {
            finish(refused(QStringLiteral("no picture")));
            return;
        }
        QScreen* screen = QGuiApplication::screenAt(m_area.center());
        // Scale is the image width over the virtual desktop's logical width, e.g. a 3840-pixel
        // image of a 1920-wide desktop gives 2. With no screen under the area, the desktop is
        // taken to be the image's own size, giving 1.
        const QRect desktop = screen ? screen->virtualGeometry() : QRect(QPoint(), whole.size());
        const qreal scale = desktop.width() > 0 ? qreal(whole.width()) / desktop.width() : 1.0;
        const QImage part = CropToArea(whole, desktop.topLeft(), m_area, scale);
        if (part.isNull())
            finish(refused(QStringLiteral("area outside the picture")));
        else
            finish(part);
    }

private:
    void finish(Result<QImage> result) {
        // std::exchange empties m_done before calling it, so a second finish cannot call done
        // again.
        if (m_done)
            std::exchange(m_done, {})(std::move(result));
        deleteLater();
    }

    QRect m_area;
    std::function<void(Result<QImage>)> m_done;
};

}  // namespace

QImage CropToArea(const QImage& whole, const QPoint& origin, const QRect& area, qreal scale) {
    // Example: area (110,60,200,100) with origin (10,10) and scale 2 gives logical
    // (100,50,200,100) and pixels (200,100,400,200), which are then clipped to the image.
    const QRect logical = area.translated(-origin);
    const QRect pixels(qRound(logical.x() * scale), qRound(logical.y() * scale), qRound(logical.width() * scale),
                       qRound(logical.height() * scale));
    const QRect inside = pixels.intersected(whole.rect());
    if (inside.isEmpty())
        return {};
    return whole.copy(inside);
}

void GrabScreenArea(const QRect& area, QObject* context, std::function<void(Result<QImage>)> done) {
    if (QGuiApplication::platformName().startsWith(QLatin1String("wayland"))) {
        (new PortalRequest(area, std::move(done), context))->start();
        return;
    }
    QScreen* screen = QGuiApplication::screenAt(area.center());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen) {
        done(makeError(Failed, QStringLiteral("There is no screen to copy.")));
        return;
    }
    const QRect geometry = screen->geometry();
    // With window 0, grabWindow takes coordinates relative to the screen, which is why the
    // screen's origin is subtracted.
    const QPixmap grabbed =
        screen->grabWindow(0, area.x() - geometry.x(), area.y() - geometry.y(), area.width(), area.height());
    if (grabbed.isNull()) {
        done(makeError(Failed, QStringLiteral("The screen could not be copied.")));
        return;
    }
    done(grabbed.toImage());
}

}  // namespace kv

#include "ScreenGrab.moc"
