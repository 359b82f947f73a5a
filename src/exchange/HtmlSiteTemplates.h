#pragma once
// The fixed files of an exported web site: the frameset page the user names, the blank start
// page, the tree menu page and its d.add(...) lines. Lines end with CR LF.

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace kv::exchange {

// `filesUrl` is the site folder as it appears in the frame sources ("Book.files").
QByteArray siteIndexPage(const QString& title, const QString& filesUrl);
QByteArray siteMainPage();
QByteArray siteMenuPage(const QString& title, const QStringList& menuLines);

// A JavaScript string literal, with its quotes, safe inside a <script> element of an HTML page:
// quotes, backslashes, "<" and ">" (so no "</script"), "&" and line breaks are escaped.
QString scriptString(const QString& text);

// One d.add(...) line: a note at the top, a folder at the top, a note or folder below `parent`.
QString topNoteMenuLine(qint64 id, const QString& name);
QString folderMenuLine(qint64 id, qint64 parent, const QString& name);
QString childNoteMenuLine(qint64 id, qint64 parent, const QString& name);

}  // namespace kv::exchange
