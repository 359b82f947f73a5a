#pragma once
// A note written as one HTML page: its body with the header merged in at the start and the
// footer at the end, every link target and picture name passed through hooks that say what
// they become in the written page. The note export (HTML, MHT), the web site and the help
// project share it; each brings its own hooks.
//
// Only live links are ever written as links: a target the hook refuses (nullopt), a script
// address above all, leaves its text in the page without a link.

#include "editor/note/NoteDocument.h"

#include <QString>

#include <functional>
#include <optional>

namespace kv::exchange {

struct NoteHtmlHooks {
    // The href of a link stored with `target`; nullopt writes the text without a link.
    std::function<std::optional<QString>(const QString& target)> link;
    // The src of a picture stored under `name`.
    std::function<QString(const QString& name)> picture;
};

// The whole page (UTF-8): `title` escaped in <title>, the extra style "img{border:0px}".
QByteArray noteHtmlPage(const editor::NoteDocument& note, const QString& title, const NoteHtmlHooks& hooks);

// One stored document (body, header or footer) as a complete HTML document with the hooks
// applied.
QString documentHtml(const QString& storedHtml, const editor::PageLayout& layout, const NoteHtmlHooks& hooks);
// What lies between the end of the <body ...> tag and "</body" of `html`, with every
// noshade="noshade" removed (any letter case); empty when there is no body.
QString htmlBodyPart(const QString& html);

// Text for an HTML element or a quoted attribute.
QString htmlEscaped(const QString& text);
// An attachment's extension as it may appear in a file name written by an export: a dot and up
// to 16 letters, digits, "_" or "-"; anything else (a separator, "..") gives "".
QString safeExtension(const QString& extension);

}  // namespace kv::exchange
