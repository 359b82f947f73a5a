/*
 * Builds the clipboard and drag payload of attachment rows and reads such payloads back.
 * AttachMimeData stores the encoded rows at once, and adds the uri-list and copied-files formats
 * only when an extract callback exists. The first request for either of those runs the callback,
 * and both formats then reuse its paths. encodeTransfer and decodeTransfer share one field order
 * behind a leading version number, and offeredPaths and offeredAsCut read file-based payloads from
 * any source.
 */
#include "attachments/AttachTransfer.h"

#include <QDataStream>
#include <QFileInfo>
#include <QIODevice>
#include <QUrl>

namespace kv {

AttachMimeData::AttachMimeData(const AttachTransfer& transfer, std::function<QStringList()> extract)
    : m_transfer(transfer), m_extract(std::move(extract)) {
    // Only our own format is stored as real data; the file formats hold nothing stored and are
    // answered by retrieveData.
    setData(QString::fromLatin1(kAttachItemsMime), encodeTransfer(transfer));
}

QStringList AttachMimeData::formats() const {
    QStringList list{QString::fromLatin1(kAttachItemsMime)};
    if (m_extract)
        list << QString::fromLatin1(kUriListMime) << QString::fromLatin1(kCopiedFilesMime);
    return list;
}

bool AttachMimeData::hasFormat(const QString& mimeType) const {
    // Goes through formats() so that the lazily answered file formats also count as present.
    return formats().contains(mimeType);
}

QStringList AttachMimeData::paths() const {
    if (!m_extracted && m_extract) {
        // The flag is set before the call, so an empty answer is kept too and extract never runs a
        // second time.
        m_extracted = true;
        m_paths = m_extract();
    }
    return m_paths;
}

QVariant AttachMimeData::retrieveData(const QString& mimeType, QMetaType type) const {
    if (mimeType == QLatin1String(kUriListMime)) {
        QList<QVariant> urls;
        for (const QString& path : paths())
            urls << QUrl::fromLocalFile(path);
        // A request for bytes gets one encoded URL per line, each ending in CRLF; any other type
        // gets the list of QUrl values.
        if (type.id() == QMetaType::QByteArray) {
            QByteArray text;
            for (const QVariant& url : urls)
                text += url.toUrl().toEncoded() + "\r\n";
            return text;
        }
        return urls;
    }
    if (mimeType == QLatin1String(kCopiedFilesMime)) {
        // The first line is the action word, then one encoded file URL follows per line.
        QByteArray text = m_transfer.cut ? "cut" : "copy";
        for (const QString& path : paths())
            text += '\n' + QUrl::fromLocalFile(path).toEncoded();
        return text;
    }
    return QMimeData::retrieveData(mimeType, type);
}

QByteArray encodeTransfer(const AttachTransfer& transfer) {
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    // The leading 1 is the format version; decodeTransfer reads the fields in this same order.
    out << quint32(1) << transfer.knowledgeBase << transfer.note << transfer.cut << transfer.ids;
    return bytes;
}

std::optional<AttachTransfer> decodeTransfer(const QMimeData* data) {
    if (!data || !data->hasFormat(QString::fromLatin1(kAttachItemsMime)))
        return std::nullopt;
    const QByteArray bytes = data->data(QString::fromLatin1(kAttachItemsMime));
    QDataStream in(bytes);
    quint32 version = 0;
    AttachTransfer transfer;
    in >> version >> transfer.knowledgeBase >> transfer.note >> transfer.cut >> transfer.ids;
    // A stream cut short or a different version yields nullopt rather than a partly filled
    // transfer.
    if (version != 1 || in.status() != QDataStream::Ok)
        return std::nullopt;
    return transfer;
}

QStringList offeredPaths(const QMimeData* data) {
    QStringList paths;
    if (!data)
        return paths;
    QList<QUrl> urls = data->urls();
    if (urls.isEmpty() && data->hasFormat(QString::fromLatin1(kCopiedFilesMime))) {
        const QList<QByteArray> lines = data->data(QString::fromLatin1(kCopiedFilesMime)).split('\n');
        for (qsizetype i = 1; i < lines.size(); ++i)
            urls << QUrl::fromEncoded(lines[i].trimmed());
    }
    for (const QUrl& url : urls) {
        // Only local paths that still exist are returned; other URLs are dropped.
        if (url.isLocalFile() && QFileInfo::exists(url.toLocalFile()))
            paths << url.toLocalFile();
    }
    return paths;
}

bool offeredAsCut(const QMimeData* data) {
    // Without the copied-files format the data is empty, so the answer is false.
    return data && data->data(QString::fromLatin1(kCopiedFilesMime)).startsWith("cut");
}

}  // namespace kv
