#pragma once
// The test every search applies to a title, a note's text or an attachment name: does the
// search text occur in it, with or without regard to case, and, for whole words, with no
// letter, digit or underscore right before or after it.

#include <QString>

namespace kv::search {

struct MatchOptions {
    bool caseSensitive = false;
    bool wholeWords = false;
};

bool textMatches(QStringView text, QStringView pattern, MatchOptions options);

}  // namespace kv::search
