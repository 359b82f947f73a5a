#pragma once
// A path shortened to fit a label: leading folders give way to "...<sep>" one by one, then the
// drive; the file name itself is never cut. `fits` measures a candidate text in the label's font.
//
// C:\Users\someone\Documents\notes\kb.kvr in narrower and narrower labels becomes
// C:\...\someone\Documents\notes\kb.kvr, C:\...\Documents\notes\kb.kvr, C:\...\notes\kb.kvr,
// C:\...\kb.kvr, ...\kb.kvr and at last kb.kvr.

#include <QChar>
#include <QDir>
#include <QString>

#include <functional>

namespace kv {

QString ShortenPath(const QString& path, const std::function<bool(const QString&)>& fits,
                    QChar separator = QDir::separator());

}  // namespace kv
