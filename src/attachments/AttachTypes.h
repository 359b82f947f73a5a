#pragma once
// The attachment row as callers see it, the codes of its kind and attribute fields, and the
// limits every attachment operation shares.
//
// Content layout in ATTACH (what every reader of the table must know):
//   * A file row (TYP 0) keeps its fields; its content lives in continuation rows (TYP 2,
//     AttachPiece) of at most kDefaultPieceBytes each: ParentID = the owner's note (ParentID),
//     ParentFolder = the owner's ID, Attribute = the piece number (1, 2, ...), FSize = the piece's
//     byte count, FILE = the bytes; NAME, Modifed, THUMB and NOTE are NULL.
//   * The content is the owner's own FILE (empty when written here; files written by older or
//     other code may hold bytes there) followed by its pieces in Attribute order. FSize of the
//     owner is the total.
//   * Listings, searches, counts and exports take only rows with TYP 0 or 1 (SQL: TYP IS NOT 2);
//     deleting a note's rows by ParentID removes the pieces with them; whoever deletes or copies
//     one file row deletes or copies its pieces too (AttachContent.h does both).
// Why: SQLite caps one value at 1,000,000,000 bytes where an attachment may have 2 GiB - 1;
// an UPDATE rewrites the whole row in memory; and reading NOTE (which follows FILE in the row)
// would walk the content's overflow pages. Small owner rows keep every listing off the content.

#include <QDateTime>
#include <QString>

namespace kv {

using AttachId = qint64;

// ATTACH.TYP.
enum AttachKind : quint8 {
    AttachFileKind = 0,
    AttachFolderKind = 1,
    AttachPiece = 2,  // continuation row of a file's content; never listed
};

// ATTACH.Attribute: the Windows file-attribute word, kept on every platform.
namespace attr {
constexpr quint32 ReadOnly = 0x01;
constexpr quint32 Hidden = 0x02;
constexpr quint32 System = 0x04;
constexpr quint32 Directory = 0x10;
constexpr quint32 Archive = 0x20;
constexpr quint32 Normal = 0x80;
}  // namespace attr

// Files of 2^31 bytes and more are refused.
constexpr qint64 kMaxAttachSize = 2147483647;
// Pictures at least this large get no thumbnail (and are never collected in memory for one).
constexpr qint64 kThumbnailSourceLimit = 100000000;
// Largest thumbnail edge.
constexpr int kThumbnailEdge = 96;

// One row handed to callers (GetAttach); TGetAttachRec in the design.
struct GetAttachRec {
    AttachId parentFolder = 0;  // 0 for the top level of the note, also when stored empty
    QString name;
    QString note;  // the user's comment
    quint8 kind = AttachFileKind;
    qint64 size = 0;         // FSize
    quint32 attributes = 0;  // a folder always reports attr::Directory
    double modified = 0;     // Modifed, a day count (local time)

    bool isFolder() const { return kind == AttachFolderKind; }
};

}  // namespace kv
