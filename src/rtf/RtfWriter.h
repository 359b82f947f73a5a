#pragma once
// Writes a QTextDocument as RTF: fonts and colours in their tables, character and paragraph
// formatting, lists (list table and the \listtext fallback for simple readers), tables with
// merged cells, borders and shading, pictures as PNG or JPEG blips, hyperlinks as fields,
// anchors as bookmarks, and the page, header and footer when given. Text outside ASCII is
// written as \u with a '?' fallback, so the file is plain ASCII.

#include "rtf/RtfDocument.h"

#include <functional>

class QTextDocument;

namespace kv::rtf {

struct RtfWriteOptions {
    std::optional<RtfPage> page;
    QString headerHtml;
    QString footerHtml;
    // The stored bytes of a picture by its name (pictures of notes live outside the document);
    // empty to use the image the document holds.
    std::function<QByteArray(const QString& name)> pictureBytes;
    // Picture data as \bin runs instead of hex: half the size, but not for the clipboard.
    bool binaryPictures = false;
};

QByteArray writeRtf(const QTextDocument& document, const RtfWriteOptions& options = {});

}  // namespace kv::rtf
