#pragma once
// The text forms of booleans and integers kept in INFO and in note properties:
// "-1" is true, "0" is false; reading is lenient.

#include <QString>

namespace kv {

QString boolText(bool value);
// "0" and "false" (any case) are false, any other integer and "true" are true; else `fallback`.
bool parseBoolText(const QString& text, bool fallback);
// A decimal 64-bit integer, else `fallback`.
qint64 parseIntText(const QString& text, qint64 fallback);

}  // namespace kv
