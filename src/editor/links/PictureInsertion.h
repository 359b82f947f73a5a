#pragma once
// What the picture dialog and picture drops decide before a picture goes into a note: whether a
// file is a picture, the picture's size kept in proportion, and the format it is inserted with.

#include <QString>
#include <QTextImageFormat>

namespace kv::editor {

// ".gif", ".png", ".jpg", ".jpeg", ".bmp", ".ico", ".emf", ".wmf" and whatever else the image
// readers know, compared in lower case.
bool isPictureFileName(const QString& fileName);
// The other side of a picture whose one side became `changed`, in the original proportion.
int proportionalSide(int changed, int originalChanged, int originalOther);

// The vertical alignments offered, in their stored order ("VAlign").
enum class PictureAlignment { Baseline, Middle, LineTop, LineBottom, LineMiddle, Left, Right };

struct PictureChoice {
    QString name;   // "Attach:\7.png" or a path on disk
    int width = 0;  // 0: the picture's own size
    int height = 0;
    int spacing = 0;
    PictureAlignment alignment = PictureAlignment::Baseline;
    QString alternateText;
};

// The format of a picture named `pictureName` (an attachment name) inserted as chosen.
QTextImageFormat pictureFormat(const QString& pictureName, const PictureChoice& choice);

}  // namespace kv::editor
