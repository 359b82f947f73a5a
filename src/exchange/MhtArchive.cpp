/*
 * Builds an MHT web archive in memory. mhtPicturePart turns the bytes of each picture into a named
 * MIME part. mhtArchive then writes the header, the page as the first part and the pictures after
 * it, all Base64 encoded through mhtBase64. A part's name is also its Content-ID, so the page must
 * refer to a picture as "cid:" plus that name.
 */
#include "exchange/MhtArchive.h"

#include <QBuffer>
#include <QImage>
#include <QImageReader>

namespace kv::exchange {
namespace {

// The Base64 alphabet holds no '-', so this fixed boundary can never turn up inside an encoded
// part.
const QByteArray kBoundary = QByteArrayLiteral("----=_BOUNDARY_LINE_");
const QByteArray kCrLf = QByteArrayLiteral("\r\n");

}  // namespace

Result<MhtPart> mhtPicturePart(const QByteArray& data, int number) {
    QBuffer buffer;
    buffer.setData(data);
    buffer.open(QIODevice::ReadOnly);
    // The reader judges the format from the bytes themselves, as a buffer has no file name to go
    // by.
    QImageReader reader(&buffer);
    const QByteArray format = reader.format().toLower();
    MhtPart part;
    QString extension;
    if (format == "jpeg" || format == "jpg") {
        part = {data, {}, "image/jpeg"};
        extension = QStringLiteral("jpg");
    } else if (format == "png") {
        part = {data, {}, "image/png"};
        extension = QStringLiteral("png");
    } else if (format == "gif") {
        part = {data, {}, "image/gif"};
        extension = QStringLiteral("gif");
    } else {
        // Anything else a browser may not show becomes a JPEG of the same size.
        const QImage image = reader.read();
        if (image.isNull())
            return makeError(Failed, QStringLiteral("Unknown graphic format"));
        QByteArray jpeg;
        QBuffer out(&jpeg);
        out.open(QIODevice::WriteOnly);
        // Converting to RGB32 drops any alpha channel before saving, since JPEG holds none. A
        // failed save gives the same error as unreadable data.
        if (!image.convertToFormat(QImage::Format_RGB32).save(&out, "JPEG"))
            return makeError(Failed, QStringLiteral("Unknown graphic format"));
        part = {jpeg, {}, "image/jpeg"};
        extension = QStringLiteral("jpg");
    }
    // Part number 2 holding a PNG, for example, is named "image2.png".
    part.name = QStringLiteral("image%1.%2").arg(number).arg(extension);
    return part;
}

QByteArray mhtBase64(const QByteArray& data) {
    const QByteArray encoded = data.toBase64();
    QByteArray lines;
    // Room for the text plus one CR LF per full line. For example, 100 bytes encode to 136
    // characters, so 136 + 1 * 2 = 138 are reserved, and the result is a line of 76 and one of 60.
    lines.reserve(encoded.size() + encoded.size() / 76 * 2);
    for (qsizetype at = 0; at < encoded.size(); at += 76) {
        if (at > 0)
            lines += kCrLf;
        lines += encoded.mid(at, 76);
    }
    return lines;
}

QByteArray mhtArchive(const QString& subject, const QByteArray& html, const QList<MhtPart>& pictures) {
    QByteArray out;
    const auto line = [&out](const QByteArray& text) { out += text + kCrLf; };
    line("From: <Kelvora>");
    // A line break in the name would end the header.
    QString oneLine = subject;
    oneLine.replace(u'\r', u' ').replace(u'\n', u' ');
    line("Subject: " + oneLine.toUtf8());
    line("MIME-Version: 1.0");
    line("Content-Type: multipart/alternative;");
    // The Content-Type value goes on in this tab-indented line, which continues the same header.
    line("\tboundary=\"" + kBoundary + "\"");
    line("X-Unsent: 1");
    line("");
    line("This is a multi-part message in MIME format.");
    line("");
    line("--" + kBoundary);
    line("Content-Type: text/html;");
    line("\tcharset=\"utf-8\"");
    line("Content-Transfer-Encoding: base64");
    line("");
    line(mhtBase64(html));
    for (const MhtPart& part : pictures) {
        line("");
        line("--" + kBoundary);
        line("Content-Type: " + part.contentType);
        line("\tName=\"" + part.name.toUtf8() + "\"");
        line("Content-Transfer-Encoding: base64");
        line("Content-ID: <" + part.name.toUtf8() + ">");
        line("");
        line(mhtBase64(part.data));
    }
    line("");
    // The closing boundary carries a trailing "--", which ends the multipart body.
    line("--" + kBoundary + "--");
    return out;
}

}  // namespace kv::exchange
