#pragma once
// What an RTF file holds besides the body text: its pictures as they were stored, the page, the
// header and footer, and what was damaged. Lengths are in twips (1/20 point), as RTF keeps them.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTextFormat>

#include <optional>

namespace kv::rtf {

// A picture of the document: the name its image has in the QTextDocument, the bytes as stored
// and their format ("png", "jpeg", "wmf", "emf", "bmp"); `decoded` is false for a placeholder.
struct RtfPicture {
    QString name;
    QByteArray data;
    QByteArray format;
    bool decoded = false;
};

struct RtfPage {
    int paperWidth = 11906;  // A4
    int paperHeight = 16838;
    int marginLeft = 1134;  // 2 cm
    int marginRight = 1134;
    int marginTop = 1134;
    int marginBottom = 1134;
    bool landscape = false;
};

struct RtfExtras {
    QList<RtfPicture> pictures;
    std::optional<RtfPage> page;  // set when the file gave one
    QString headerHtml;
    QString footerHtml;
    // Plain-English notes about damage that was read around (empty for a sound file).
    QStringList warnings;
};

// Formats that QTextDocument has no property for; kept so that a round trip writes them back.
inline constexpr int kHiddenProperty = QTextFormat::UserProperty + 300;        // bool
inline constexpr int kKeepWithNextProperty = QTextFormat::UserProperty + 301;  // bool
inline constexpr int kBorderSidesProperty = QTextFormat::UserProperty + 302;   // bits: left top right bottom
inline constexpr int kBorderWidthProperty = QTextFormat::UserProperty + 303;   // twips
inline constexpr int kBorderColorProperty = QTextFormat::UserProperty + 304;   // QColor
// The first number of a numbered list (this Qt numbers every list from 1).
inline constexpr int kListStartProperty = QTextFormat::UserProperty + 305;  // int

// Twips and the document's pixels (96 per inch, 15 twips each).
inline qreal twipsToPixels(qint64 twips) {
    return static_cast<qreal>(twips) / 15.0;
}
inline int pixelsToTwips(qreal pixels) {
    return static_cast<int>(pixels * 15.0 + (pixels < 0 ? -0.5 : 0.5));
}

}  // namespace kv::rtf
