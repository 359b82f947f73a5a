#pragma once
// Reads RTF into a QTextDocument: text in the document's code pages and Unicode, fonts, colours,
// character and paragraph formatting, lists, tables, pictures, hyperlinks and bookmarks. The
// page, header and footer and the pictures' original bytes come back beside the document.
//
// Damaged input is read as far as it goes: unbalanced groups, cut-off files, binary runs beyond
// the end and absurd numbers give a best-effort document with warnings; only bytes that are not
// RTF at all are refused.

#include "common/Result.h"
#include "rtf/RtfDocument.h"

class QTextDocument;

namespace kv::rtf {

// Replaces the content of `document` with the RTF text.
Result<RtfExtras> readRtf(const QByteArray& rtf, QTextDocument& document);

// Whether the bytes start like an RTF file (leading white space allowed).
bool looksLikeRtf(const QByteArray& bytes);

}  // namespace kv::rtf
