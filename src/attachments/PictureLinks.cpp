/*
 * Resolves link text to a decoded picture by prefix. Attachment links read bytes from the store by
 * the id AttachIdFromLink extracts, http links are fetched synchronously, and anything else is
 * read as a regular file. The bytes then go to LoadPicture.
 */
#include "attachments/PictureLinks.h"

#include "attachments/AttachStore.h"
#include "attachments/Thumbnail.h"

#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

namespace kv {
namespace {

const QString kAttachPrefix = QStringLiteral("Attach:\\");
const QString kHttpPrefix = QStringLiteral("http://");

// A synchronous GET, redirects followed; empty on any error.
QByteArray fetch(const QUrl& url) {
    QNetworkAccessManager manager;
    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    // After 30 seconds without data the reply ends with an error, so the loop below still quits.
    request.setTransferTimeout(30000);
    QNetworkReply* reply = manager.get(request);
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    // Blocks the calling thread in a local event loop until the reply finishes.
    loop.exec();
    const QByteArray bytes = reply->error() == QNetworkReply::NoError ? reply->readAll() : QByteArray();
    reply->deleteLater();
    return bytes;
}

}  // namespace

qint64 AttachIdFromLink(const QString& link) {
    if (!link.startsWith(kAttachPrefix))
        return 0;
    QString last = link.mid(kAttachPrefix.size());
    // Keeps the text after the last backslash or slash. "Attach:\12.jpg" gives "12.jpg", then the
    // part before the first dot gives 12.
    last = last.mid(std::max(last.lastIndexOf(QLatin1Char('\\')), last.lastIndexOf(QLatin1Char('/'))) + 1);
    const qsizetype dot = last.indexOf(QLatin1Char('.'));
    bool ok = false;
    const qint64 id = (dot < 0 ? last : last.left(dot)).toLongLong(&ok);
    // Text that is not a number, zero or a negative number all give 0, which callers treat as no
    // attachment.
    return ok && id > 0 ? id : 0;
}

QImage LoadPictureFromLink(AttachStore& store, const QString& link) {
    if (link.startsWith(kAttachPrefix)) {
        const qint64 id = AttachIdFromLink(link);
        if (id == 0)
            return {};
        auto bytes = store.ReadAttachBytes(id);
        return bytes ? LoadPicture(*bytes) : QImage();
    }
    if (link.startsWith(kHttpPrefix))
        return LoadPicture(fetch(QUrl(link)));
    if (!QFileInfo(link).isFile())
        return {};
    QFile file(link);
    return file.open(QIODevice::ReadOnly) ? LoadPicture(file.readAll()) : QImage();
}

}  // namespace kv
