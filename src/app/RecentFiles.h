#pragma once
// The recent-file list: up to 20 paths, oldest first, stored as Recent/01 ... Recent/20.
// Reading stops at the first empty or missing entry.

#include <QStringList>

namespace kv::recent {

constexpr int maxEntries = 20;

// The add rule on a list in memory: while it holds 20 or more entries the oldest goes, every
// copy of `path` (letter case ignored) goes, and `path` is appended as the newest.
QStringList added(QStringList list, const QString& path);

QStringList read();
void write(const QStringList& list);
void add(const QString& path);
void clear();

// An entry is offered (enabled, listed) when its file exists or it is a network path.
bool isAvailable(const QString& path);

}  // namespace kv::recent
