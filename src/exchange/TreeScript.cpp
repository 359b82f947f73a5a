/*
 * Supplies the tree menu's script from the resource :/site/dtree.js and draws its icons in code.
 * Each icon starts as blank(), an 18 x 18 RGB32 image filled with the key colour. treeIcons hands
 * that colour to gifBytes as the transparent one, since the format has no alpha channel.
 * connector() combines a vertical tree line, a branch to the right and an optional +/- box.
 * Folder, page and base are fixed drawings on the same canvas.
 */
#include "exchange/TreeScript.h"

#include "exchange/GifImage.h"

#include <QFile>
#include <QImage>
#include <QPainter>

namespace kv::exchange {
namespace {

constexpr int kEdge = 18;
constexpr int kMid = 8;  // where the lines run, so that they meet from icon to icon
const QRgb kTransparent = qRgb(0xff, 0x00, 0xff);
const QColor kLine(0x99, 0x99, 0x99);
const QColor kBoxEdge(0x80, 0x80, 0x80);
const QColor kSign(0x20, 0x40, 0x80);

enum class Lines { None, Through, Top };  // the tree line: none, the whole height, to the middle
enum class Sign { None, Plus, Minus };

// Only even rows get a dot. Because kEdge is even, the dots keep the same spacing across icons
// stacked above each other.
void dottedVertical(QImage& image, int x, int from, int to) {
    for (int y = from; y <= to; ++y)
        if (y % 2 == 0)
            image.setPixel(x, y, kLine.rgb());
}

void dottedHorizontal(QImage& image, int y, int from, int to) {
    for (int x = from; x <= to; ++x)
        if (x % 2 == 0)
            image.setPixel(x, y, kLine.rgb());
}

QImage blank() {
    QImage image(kEdge, kEdge, QImage::Format_RGB32);
    image.fill(kTransparent);
    return image;
}

// A connector: the tree line, a branch to the right, and optionally a box with + or -.
QImage connector(Lines lines, bool branch, Sign sign) {
    QImage image = blank();
    if (lines != Lines::None)
        dottedVertical(image, kMid, 0, lines == Lines::Through ? kEdge - 1 : kMid);
    if (branch)
        dottedHorizontal(image, kMid, kMid, kEdge - 1);
    if (sign != Sign::None) {
        QPainter p(&image);
        p.setPen(kBoxEdge);
        p.setBrush(Qt::white);
        // The 8 x 8 box is centred on (8, 8) and spans pixels 4 to 12, drawn over the lines
        // already there. The minus bar covers x 6 to 10, and plus adds the same length upright.
        p.drawRect(kMid - 4, kMid - 4, 8, 8);
        p.setPen(kSign);
        p.drawLine(kMid - 2, kMid, kMid + 2, kMid);
        if (sign == Sign::Plus)
            p.drawLine(kMid, kMid - 2, kMid, kMid + 2);
    }
    return image;
}

QImage folder(bool open) {
    QImage image = blank();
    QPainter p(&image);
    p.setPen(QColor(0x9a, 0x6e, 0x10));
    p.setBrush(QColor(0xf2, 0xc9, 0x4c));
    // The tab overlaps the body's top edge by a row, so the two read as one shape.
    p.drawRect(1, 4, 6, 2);  // the tab
    p.drawRect(1, 5, 15, 10);
    if (open) {
        p.setBrush(QColor(0xfb, 0xe3, 0x8e));
        // An open folder adds a lighter front flap that slants over the body.
        const QPoint flap[] = {QPoint(4, 8), QPoint(17, 8), QPoint(14, 15), QPoint(1, 15)};
        p.drawPolygon(flap, 4);
    }
    return image;
}

QImage page() {
    QImage image = blank();
    QPainter p(&image);
    p.setPen(QColor(0x60, 0x70, 0x80));
    p.setBrush(Qt::white);
    const QPoint sheet[] = {QPoint(3, 1), QPoint(11, 1), QPoint(15, 5), QPoint(15, 16), QPoint(3, 16)};
    p.drawPolygon(sheet, 5);
    // These two lines mark the folded corner cut off between (11, 1) and (15, 5).
    p.drawLine(11, 1, 11, 5);
    p.drawLine(11, 5, 15, 5);
    p.setPen(QColor(0x90, 0xa8, 0xc8));
    for (int y = 8; y <= 14; y += 2)
        p.drawLine(5, y, 13, y);
    return image;
}

QImage base() {
    QImage image = blank();
    QPainter p(&image);
    // A closed book: the knowledge base itself.
    p.setPen(QColor(0x1e, 0x3a, 0x6e));
    p.setBrush(QColor(0x3f, 0x6f, 0xc0));
    p.drawRect(3, 1, 12, 15);
    p.setPen(Qt::white);
    p.drawLine(5, 1, 5, 16);
    p.drawLine(8, 5, 13, 5);
    p.drawLine(8, 7, 12, 7);
    return image;
}

}  // namespace

QByteArray treeScript() {
    QFile file(QStringLiteral(":/site/dtree.js"));
    // A missing resource yields an empty script rather than an error.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QByteArray text = file.readAll();
    // CR LF is folded to LF first so that existing pairs are not doubled. For example, "a\r\nb\nc"
    // becomes "a\r\nb\r\nc".
    text.replace("\r\n", "\n");
    text.replace("\n", "\r\n");
    return text;
}

QList<QPair<QString, QByteArray>> treeIcons() {
    // Each connector name is one (lines, branch, sign) choice. For example, joinbottom is Top with
    // a branch and no box, and nolines_plus is a box alone.
    const QList<QPair<QString, QImage>> pictures = {
        {QStringLiteral("base.gif"), base()},
        {QStringLiteral("empty.gif"), blank()},
        {QStringLiteral("folder.gif"), folder(false)},
        {QStringLiteral("folderopen.gif"), folder(true)},
        {QStringLiteral("join.gif"), connector(Lines::Through, true, Sign::None)},
        {QStringLiteral("joinbottom.gif"), connector(Lines::Top, true, Sign::None)},
        {QStringLiteral("line.gif"), connector(Lines::Through, false, Sign::None)},
        {QStringLiteral("minus.gif"), connector(Lines::Through, true, Sign::Minus)},
        {QStringLiteral("minusbottom.gif"), connector(Lines::Top, true, Sign::Minus)},
        {QStringLiteral("nolines_minus.gif"), connector(Lines::None, false, Sign::Minus)},
        {QStringLiteral("nolines_plus.gif"), connector(Lines::None, false, Sign::Plus)},
        {QStringLiteral("page.gif"), page()},
        {QStringLiteral("plus.gif"), connector(Lines::Through, true, Sign::Plus)},
        {QStringLiteral("plusbottom.gif"), connector(Lines::Top, true, Sign::Plus)},
    };
    QList<QPair<QString, QByteArray>> icons;
    for (const auto& [name, picture] : pictures)
        icons.append({name, gifBytes(picture, kTransparent)});
    return icons;
}

}  // namespace kv::exchange
