#pragma once
// A note as one MHT web archive: a MIME message whose first part is the page and whose further
// parts are its pictures, each referenced from the page as "cid:" + its part name. Lines end
// with CR LF; Base64 is broken into lines of 76 characters.

#include "common/Result.h"

#include <QByteArray>
#include <QList>
#include <QString>

namespace kv::exchange {

struct MhtPart {
    QByteArray data;
    QString name;  // "image0.jpg"
    QByteArray contentType;
};

// Picture data as part number `number`: JPEG, PNG and GIF as they are, any other picture
// converted to JPEG; data that is no picture fails with "Unknown graphic format".
Result<MhtPart> mhtPicturePart(const QByteArray& data, int number);

// Base64 in lines of 76 characters joined by CR LF, without a line break after the last.
QByteArray mhtBase64(const QByteArray& data);

QByteArray mhtArchive(const QString& subject, const QByteArray& html, const QList<MhtPart>& pictures);

}  // namespace kv::exchange
