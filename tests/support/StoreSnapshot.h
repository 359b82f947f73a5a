#pragma once
// The whole content of a knowledge base file as text, for tests that must show that a file holds
// exactly what it held before: every table in name order, every row in rowid order, every value
// with its type (the search index, made from the rows, is left out). Read through a connection of its own, so the
// KnowledgeBase must be closed.

#include "common/Result.h"

#include <QString>
#include <QStringList>

namespace kv::test {

// One line per row, headed by its table's name. `password` unlocks an encrypted file. Fails when
// the file cannot be read or does not pass SQLite's integrity check.
Result<QStringList> snapshotFile(const QString& path, const QString& password);

// Empty when both are equal; else where they first differ, short enough to print.
QString firstDifference(const QStringList& expected, const QStringList& actual);

}  // namespace kv::test
