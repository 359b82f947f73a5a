#include "viewers/ZipComment.h"

#include <QStringDecoder>

namespace kv {
namespace {

constexpr qsizetype kRecordSize = 22;  // the end record without its comment
constexpr qsizetype kMaxComment = 0xFFFF;

quint16 readShort(const QByteArray& bytes, qsizetype at) {
    return quint16(quint8(bytes.at(at)) | (quint8(bytes.at(at + 1)) << 8));
}

// Where the end record starts: the last signature whose comment length reaches the end exactly,
// so that a signature inside the comment is not taken for the record.
qsizetype endRecord(const QByteArray& archive) {
    const qsizetype lowest = std::max<qsizetype>(0, archive.size() - kRecordSize - kMaxComment);
    for (qsizetype at = archive.size() - kRecordSize; at >= lowest; --at) {
        if (archive.at(at) == 'P' && archive.at(at + 1) == 'K' && archive.at(at + 2) == 5 && archive.at(at + 3) == 6 &&
            at + kRecordSize + readShort(archive, at + 20) == archive.size())
            return at;
    }
    return -1;
}

Error notZip() {
    return makeError(Failed, QStringLiteral("The archive's end record was not found"));
}

}  // namespace

Result<QString> zipArchiveComment(const QByteArray& archive) {
    const qsizetype at = endRecord(archive);
    if (at < 0)
        return notZip();
    const QByteArray raw = archive.mid(at + kRecordSize);
    // Written as UTF-8 by most tools today; older ones wrote their code page.
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString text = utf8.decode(raw);
    return utf8.hasError() ? QString::fromLatin1(raw) : text;
}

Result<QByteArray> withZipArchiveComment(const QByteArray& archive, const QString& comment) {
    const qsizetype at = endRecord(archive);
    if (at < 0)
        return notZip();
    QByteArray raw = comment.toUtf8();
    if (raw.size() > kMaxComment)
        return makeError(Failed, QStringLiteral("The comment is longer than a ZIP archive can hold"));
    QByteArray result = archive.left(at + kRecordSize);
    result[at + 20] = char(raw.size() & 0xFF);
    result[at + 21] = char((raw.size() >> 8) & 0xFF);
    result.append(raw);
    return result;
}

}  // namespace kv
