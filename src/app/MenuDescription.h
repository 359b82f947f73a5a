#pragma once
// The description line(s) of a menu entry in the extended menu view: the part of the hint after
// the first "|" (the whole hint without one), wrapped at blanks. The wrap width is balanced
// between 60 and 30 characters so that the lines come out of even length.

#include <QString>
#include <QStringList>

namespace kv {

QString menuDescription(const QString& hint);
// Wraps at blanks into lines of at most `width` characters (a longer word keeps its own line).
QStringList wrapAtBlanks(const QString& text, int width);
// The balanced wrap: the first width from 60 down to 30 that fits on one line; otherwise the
// width whose last line is the longest of those shorter than their first line (the wider on a
// tie); 60 when none is.
QStringList balancedLines(const QString& text);

}  // namespace kv
