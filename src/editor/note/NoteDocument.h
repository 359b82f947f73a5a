#pragma once
// The stored form of one note (NODE.TXT): document properties, page layout and three rich-text
// documents (body, header, footer) kept as Qt rich-text HTML, the whole compressed.
//
// Blob layout (all integers little-endian):
//   0  4 bytes  magic "KVNT"
//   4  u16      format version: 1 zlib, 2 zstd (written now); older versions load forever
//   6  u16      flags (0)
//   8  u32      size of the uncompressed payload (at most kMaxNotePayload)
//  12  u32      CRC-32 of the uncompressed payload
//  16  ...      the payload compressed: a zlib stream (version 1) or one zstd frame (2)
// Payload: a sequence of sections, each a 4-byte tag, a u32 length and that many bytes:
//   "PROP" document properties, UTF-8 lines "name=value" in their stored order
//   "PAGE" page layout, UTF-8 lines "name=value" (see PageLayout)
//   "BODY", "HEAD", "FOOT" the three documents as UTF-8 HTML
// Unknown sections are skipped so that later versions may add some. Saving is deterministic:
// the same NoteDocument always gives the same bytes. An empty blob is not a document: it marks
// a note that was never opened.

#include "common/Result.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

namespace kv::editor {

inline constexpr quint32 kMaxNotePayload = 512u * 1024u * 1024u;

// Page set-up of a note. Margins are in millimetres; unit is the measuring unit of the
// document (0 inches, 1 cm, 2 mm, 3 picas, 4 pixels, 5 points).
struct PageLayout {
    int pageFormat = 7;  // index into the page-format list; 7 is A4
    bool landscape = false;
    double marginLeft = 20, marginTop = 20, marginRight = 20, marginBottom = 20;
    int unit = 1;
    QString background;       // "#rrggbb", empty: none
    QString defaultFontName;  // the font of text style 0 (empty: the program's font)
    int defaultFontSize = 0;  // points, 0: the program's size

    bool operator==(const PageLayout&) const = default;
};

struct NoteDocument {
    QList<QPair<QString, QString>> properties;  // name=value lines, in their stored order
    PageLayout layout;
    QString bodyHtml;
    QString headerHtml;
    QString footerHtml;

    // Empty when the name is missing.
    QString property(const QString& name) const;
    bool hasProperty(const QString& name) const;
    // Replaces the value of an existing name in place, else appends. Line breaks in either
    // part are turned into blanks so that one property stays one line.
    void setProperty(const QString& name, const QString& value);

    bool operator==(const NoteDocument&) const = default;
};

QByteArray SaveNoteDocument(const NoteDocument& note);
// Fails with Damaged for anything that is not a complete, intact blob of a known version.
Result<NoteDocument> LoadNoteDocument(const QByteArray& blob);

}  // namespace kv::editor
