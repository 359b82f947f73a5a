/*
 * Helpers for the picture dialogs. They recognise picture files by suffix, keep a resized
 * picture's sides in proportion, and build the QTextImageFormat a picture is inserted with.
 */
#include "editor/links/PictureInsertion.h"

#include <QFileInfo>
#include <QImageReader>

namespace kv::editor {

bool isPictureFileName(const QString& fileName) {
    const QString suffix = QFileInfo(fileName).suffix().toLower();
    // A name without a suffix is never taken as a picture, whatever its contents.
    if (suffix.isEmpty())
        return false;
    static const QStringList own{QStringLiteral("gif"),  QStringLiteral("png"), QStringLiteral("jpg"),
                                 QStringLiteral("jpeg"), QStringLiteral("bmp"), QStringLiteral("ico"),
                                 QStringLiteral("emf"),  QStringLiteral("wmf")};
    // The listed suffixes are accepted even when no installed image reader supports them.
    if (own.contains(suffix))
        return true;
    // The reader formats are fetched once, on the first call, and compared as bytes with the
    // lowered suffix.
    static const QList<QByteArray> readable = QImageReader::supportedImageFormats();
    return readable.contains(suffix.toLatin1());
}

int proportionalSide(int changed, int originalChanged, int originalOther) {
    // A zero or negative original side returns the other side unchanged instead of dividing by
    // zero.
    if (originalChanged <= 0)
        return originalOther;
    // E.g. a 400x300 picture whose width becomes 200: 200 * 300 / 400 = 150 for the height.
    return qRound(double(changed) * originalOther / originalChanged);
}

QTextImageFormat pictureFormat(const QString& pictureName, const PictureChoice& choice) {
    QTextImageFormat format;
    format.setName(pictureName);
    // A side of 0 or less stays unset, so the picture's own size is used.
    if (choice.width > 0)
        format.setWidth(choice.width);
    if (choice.height > 0)
        format.setHeight(choice.height);
    if (!choice.alternateText.isEmpty())
        format.setProperty(QTextFormat::ImageAltText, choice.alternateText);
    // Middle and LineMiddle both become AlignMiddle; Baseline, Left and Right fall to the
    // baseline. Spacing is not written into the format.
    switch (choice.alignment) {
        case PictureAlignment::Middle:
        case PictureAlignment::LineMiddle:
            format.setVerticalAlignment(QTextCharFormat::AlignMiddle);
            break;
        case PictureAlignment::LineTop:
            format.setVerticalAlignment(QTextCharFormat::AlignTop);
            break;
        case PictureAlignment::LineBottom:
            format.setVerticalAlignment(QTextCharFormat::AlignBottom);
            break;
        default:
            format.setVerticalAlignment(QTextCharFormat::AlignBaseline);
            break;
    }
    return format;
}

}  // namespace kv::editor
