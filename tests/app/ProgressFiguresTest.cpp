/*
 * Checks the pure helpers behind progress display and path labels: integer percentages, remaining
 * time, the overall figure across several steps, duration text, and the shortening of a file path
 * until it fits a label. Each test passes fixed numbers or a fake width check and compares exact
 * results, so the expected values pin down the rounding, padding and cut-off order the helpers
 * must keep.
 */
#include "store/PathLabel.h"
#include "store/ProgressFigures.h"

#include <gtest/gtest.h>

using namespace kv;
using namespace kv::progress;

TEST(ProgressFigures, Percent) {
    EXPECT_EQ(percent(0, 100), 0);
    // A zero total yields 0 instead of dividing by zero.
    EXPECT_EQ(percent(5, 0), 0);
    EXPECT_EQ(percent(100, 100), 100);
    // Results round to the nearest whole percent: 1/3 gives 33, while 2/3 gives 67 rather than 66.
    EXPECT_EQ(percent(1, 3), 33);
    EXPECT_EQ(percent(2, 3), 67);
    // Both operands exceed 32 bits (3·2^40 of 4·2^40), and the expected 75 holds only if the
    // arithmetic keeps 64-bit range.
    EXPECT_EQ(percent(qint64(3) << 40, qint64(4) << 40), 75);  // 64-bit sizes
}

TEST(ProgressFigures, RemainingTime) {
    EXPECT_EQ(remainingMs(10'000, 0, 100), 0);    // nothing done yet
    EXPECT_EQ(remainingMs(10'000, 100, 100), 0);  // done
    // A quarter in 10 s: 40 s in all, 30 s to go, plus one second.
    EXPECT_EQ(remainingMs(10'000, 25, 100), 31'000);
    // The unrounded ratio: a third in 10 s leaves 20 s + 1 s.
    EXPECT_EQ(remainingMs(10'000, 1, 3), 21'000);
}

TEST(ProgressFigures, OverallOfSeveralSteps) {
    // 3 steps, step 2, item at 50 %: round(33.33 + 16.67) = 50; the bar at 150 of 300.
    EXPECT_EQ(overallPercent(3, 2, 50), 50);
    // The bar value is whole finished steps times 100 plus the item percent: (2 − 1)·100 + 50 =
    // 150.
    EXPECT_EQ(overallValue(2, 50), 150);
    EXPECT_EQ(overallPercent(3, 1, 0), 0);
    EXPECT_EQ(overallPercent(3, 3, 100), 100);
    // Two steps, first step at 33 %: 33 / 2 = 16.5 of the whole, rounded up to 17.
    EXPECT_EQ(overallPercent(2, 1, 33), 17);  // round(16.5)
    EXPECT_EQ(overallPercent(1, 1, 40), 40);
}

TEST(ProgressFigures, DurationText) {
    // Each case holds the milliseconds, the separator character and the exact expected text;
    // partial seconds are dropped, as the 999 case shows.
    const struct {
        qint64 ms;
        char separator;
        const char* text;
    } cases[] = {
        {0, ':', "00:00:00"},
        {999, ':', "00:00:00"},
        {(5 * 60 + 9) * 1000, ':', "00:05:09"},
        {((26 * 60 + 1) * 60 + 2) * 1000LL, '.', "26.01.02"},  // days count as hours
        {((99 * 60 + 59) * 60 + 59) * 1000LL, ':', "99:59:59"},
        {((101 * 60 + 5) * 60 + 9) * 1000LL, ':', "101:05:09"},  // unpadded from 100 hours on
    };
    // Streaming c.ms into the failure message identifies which case failed.
    for (const auto& c : cases)
        EXPECT_EQ(durationText(c.ms, QChar::fromLatin1(c.separator)), QString::fromLatin1(c.text)) << c.ms;
}

TEST(PathLabel, ShortensLeadingFoldersThenDrive) {
    const QString path = QStringLiteral("C:\\Users\\someone\\Documents\\notes\\kb.kvr");
    // Each entry is one cut further than the last: leading folders after the drive become "..."
    // one at a time, then the drive goes, then the "...\" prefix, and the file name stays.
    const QStringList steps = {
        QStringLiteral("C:\\Users\\someone\\Documents\\notes\\kb.kvr"),
        QStringLiteral("C:\\...\\someone\\Documents\\notes\\kb.kvr"),
        QStringLiteral("C:\\...\\Documents\\notes\\kb.kvr"),
        QStringLiteral("C:\\...\\notes\\kb.kvr"),
        QStringLiteral("C:\\...\\kb.kvr"),
        QStringLiteral("...\\kb.kvr"),
        QStringLiteral("kb.kvr"),
    };
    for (const QString& expected : steps) {
        // A label exactly as wide as the expected text (one "pixel" per character).
        const auto fits = [&](const QString& text) { return text.size() <= expected.size(); };
        // Each candidate is longer than the next, so a width equal to entry k rejects every
        // earlier entry and accepts entry k, which must therefore be returned exactly.
        EXPECT_EQ(ShortenPath(path, fits, u'\\'), expected);
    }
    // The file name is never cut, however narrow the label.
    EXPECT_EQ(ShortenPath(
                  path, [](const QString&) { return false; }, u'\\'),
              QStringLiteral("kb.kvr"));
}

TEST(PathLabel, PlatformSeparatorAndOddShapes) {
    const auto never = [](const QString&) { return false; };
    // width(n) builds a fits predicate that accepts texts of at most n characters.
    const auto width = [](int n) { return [n](const QString& text) { return text.size() <= n; }; };
    const QString unixPath = QStringLiteral("/home/someone/notes/kb.kvr");
    EXPECT_EQ(ShortenPath(unixPath, width(100), u'/'), unixPath);
    // The full path has 26 characters and "/.../someone/notes/kb.kvr" has 25, so width 25 drops
    // only "home".
    EXPECT_EQ(ShortenPath(unixPath, width(25), u'/'), QStringLiteral("/.../someone/notes/kb.kvr"));
    EXPECT_EQ(ShortenPath(unixPath, width(22), u'/'), QStringLiteral("/.../notes/kb.kvr"));
    // "/.../kb.kvr" has 11 characters, one too many, so the leading separator goes as well,
    // leaving the 10-character ".../kb.kvr".
    EXPECT_EQ(ShortenPath(unixPath, width(10), u'/'), QStringLiteral(".../kb.kvr"));
    EXPECT_EQ(ShortenPath(unixPath, never, u'/'), QStringLiteral("kb.kvr"));
    // A root-only or drive-relative prefix with no folders still falls back to the bare file name.
    EXPECT_EQ(ShortenPath(QStringLiteral("\\kb.kvr"), never, u'\\'), QStringLiteral("kb.kvr"));
    EXPECT_EQ(ShortenPath(QStringLiteral("C:kb.kvr"), never, u'\\'), QStringLiteral("kb.kvr"));
    EXPECT_EQ(ShortenPath(QStringLiteral("kb.kvr"), never, u'\\'), QStringLiteral("kb.kvr"));
    // The double backslash of a network path shortens to a single leading separator before "...",
    // giving exactly 17 characters.
    EXPECT_EQ(ShortenPath(QStringLiteral("\\\\server\\share\\kb.kvr"), width(17), u'\\'),
              QStringLiteral("\\...\\share\\kb.kvr"));
}
