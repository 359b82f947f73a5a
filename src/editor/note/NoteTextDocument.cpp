/*
 * Supplies a note document's pictures by name. loadResource turns the resource URL back into the
 * stored name, asks the remote fetcher for web names and the loader for all others, and falls back
 * to a drawn mark. The result is registered with addResource, so the layout does not ask again for
 * that URL.
 */
#include "editor/note/NoteTextDocument.h"

#include <QImage>
#include <QPainter>
#include <QUrl>

namespace kv::editor {

NoteTextDocument::NoteTextDocument(QObject* parent) : QTextDocument(parent) {}

QImage NoteTextDocument::missingPictureMark() {
    // A 32×32 white square with a dark red border and a cross.
    QImage mark(32, 32, QImage::Format_ARGB32);
    mark.fill(Qt::white);
    QPainter painter(&mark);
    painter.setPen(QPen(QColor(0xC0, 0x00, 0x00), 2));
    painter.drawRect(1, 1, 30, 30);
    painter.drawLine(6, 6, 25, 25);
    painter.drawLine(25, 6, 6, 25);
    return mark;
}

QString NoteTextDocument::pictureNameOf(const QUrl& url) {
    // The resource system passes names through QUrl, which lowers the scheme and may encode
    // the backslash of "Attach:\"; undo both so that the loader sees the stored name.
    if (url.scheme().isEmpty())
        return url.path(QUrl::FullyDecoded);
    if (!url.authority().isEmpty())
        return url.toString();
    QString scheme = url.scheme();
    // "attach:" becomes "Attach:" again, with the path decoded, so the loader sees
    // "Attach:\12.png".
    if (scheme == QLatin1String("attach"))
        scheme = QStringLiteral("Attach");
    return scheme + QLatin1Char(':') + url.path(QUrl::FullyDecoded);
}

bool NoteTextDocument::isRemoteName(const QString& name) {
    return name.startsWith(QLatin1String("http://"), Qt::CaseInsensitive) ||
           name.startsWith(QLatin1String("https://"), Qt::CaseInsensitive);
}

QVariant NoteTextDocument::loadResource(int type, const QUrl& name) {
    if (type != QTextDocument::ImageResource)
        return QTextDocument::loadResource(type, name);
    QImage image;
    // Web names go to the fetcher only when one is set; without a fetcher they reach the loader.
    if (m_remote && isRemoteName(pictureNameOf(name))) {
        image = m_remote(name);
    } else if (m_loader) {
        const QByteArray data = m_loader(pictureNameOf(name));
        if (!data.isEmpty())
            image.loadFromData(data);
    }
    // Missing data, bytes that do not decode, or a fetch still running all give a null image,
    // which becomes the mark; a later addResource by the fetcher replaces it.
    if (image.isNull())
        image = missingPictureMark();
    addResource(type, name, image);
    return image;
}

}  // namespace kv::editor
