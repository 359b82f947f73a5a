#pragma once
// Pictures named by link text, as notes, the picture dialog and the viewers name them:
// "Attach:\<id><ext>" (an attachment), "http://..." (fetched), anything else a disk path.
// Failure of any kind gives a null image, never an error.

#include <QImage>
#include <QString>

namespace kv {

class AttachStore;

QImage LoadPictureFromLink(AttachStore& store, const QString& link);

// The attachment identifier of an "Attach:\" link, or 0.
qint64 AttachIdFromLink(const QString& link);

}  // namespace kv
