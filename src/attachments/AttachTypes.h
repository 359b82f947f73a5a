#pragma once
// The attachment row as callers see it, the codes of its kind and attribute fields, and the
// limits every attachment operation shares.
//
// Content layout in ATTACH (what every reader of the table must know):
//   * A file row (TYP 0) keeps the first piece of its content in FILE and its full size in FSize.
//   * Content longer than one piece continues in continuation rows (TYP 2, see AttachPiece):
//     ParentID = the owner's note, ParentFolder = the owner's ID, Attribute = the piece number
//     (1, 2, ...), FSize = the piece's byte count, FILE = the piece; NAME, Modifed, THUMB and
//     NOTE are NULL. The content is FILE of the owner followed by its pieces in Attribute order.
//   * Listings, searches, counts and exports take only rows with TYP 0 or 1; deleting a note's
//     rows by ParentID removes the pieces with them; whoever deletes or copies one file row
//     deletes or copies its pieces too (AttachContent does both).
// SQLite caps one value well below the 2 GiB an attachment may have, and an UPDATE of any field
// rewrites the whole row in memory, so pieces stay small.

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

// One row handed to callers (GetAttach).
struct TGetAttachRec {
    AttachId parentFolder = 0;  // 0 for the top level of the note, also when stored empty
    QString name;
    QString note;               // the user's comment
    quint8 kind = AttachFileKind;
    qint64 size = 0;            // FSize
    quint32 attributes = 0;     // a folder always reports attr::Directory
    double modified = 0;        // Modifed, a day count (local time)

    bool isFolder() const { return kind == AttachFolderKind; }
};

}  // namespace kv
