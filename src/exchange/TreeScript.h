#pragma once
// The tree menu of an exported web site: the script that menu.html calls (dtree.js) and the 14
// pictures of 18 x 18 pixels it shows (tree/*.gif), drawn here.

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

namespace kv::exchange {

// The script with CR LF line ends.
QByteArray treeScript();

// The icons in their fixed order: base, empty, folder, folderopen, join, joinbottom, line, minus,
// minusbottom, nolines_minus, nolines_plus, page, plus, plusbottom; each (file name, GIF bytes).
QList<QPair<QString, QByteArray>> treeIcons();

}  // namespace kv::exchange
