/*
 * Tests the store's small text helpers with fixed inputs and expected values, so no file or
 * database is involved. The helpers covered are password hashing, byte-size formatting, lenient
 * boolean and integer reading, conversion between date-times and fractional day counts, and the
 * cipher list with its name and code parsing. Each test compares the helper's result with a
 * literal and streams the input as context when a case fails.
 */
#include "store/BoolText.h"
#include "store/Ciphers.h"
#include "store/DayCount.h"
#include "store/PasswordHash.h"
#include "store/SizeText.h"

#include <QCryptographicHash>

#include <gtest/gtest.h>

#include <limits>

using namespace kv;

TEST(PasswordHash, IsSha512OfUtf16LeInUpperCaseHex) {
    // An empty password hashes to an empty string, not to the digest of zero bytes.
    EXPECT_EQ(HashPassword(QString()), QString());
    // SHA-512 of the bytes 61 00 62 00 63 00 ("abc" as UTF-16LE).
    const QString hash = HashPassword(QStringLiteral("abc"));
    // 128 hex characters are the 64 bytes of a SHA-512 digest.
    EXPECT_EQ(hash.size(), 128);
    EXPECT_EQ(hash, hash.toUpper());
    // The explicit length 6 is needed because the literal holds zero bytes, where a plain const
    // char* constructor would stop.
    const QByteArray utf16le("a\0b\0c\0", 6);
    EXPECT_EQ(hash,
              QString::fromLatin1(QCryptographicHash::hash(utf16le, QCryptographicHash::Sha512).toHex().toUpper()));
    // Characters outside Latin-1 take both bytes.
    EXPECT_NE(HashPassword(QStringLiteral("\u0100")), HashPassword(QStringLiteral("\u0001")));
}

// Below 1000 the count prints as whole bytes. From 1000 on it is divided by 1024 and shown with
// two decimals, moving up a unit whenever the quotient reaches 1000: 1000 / 1024 = 0.977 prints as
// 0.98 KB. GB is the last unit, so 5000 GB stays in GB.
TEST(SizeText, ThresholdsAndUnits) {
    const struct {
        qint64 bytes;
        const char* text;
    } cases[] = {
        {0, "0 Bytes"},
        {999, "999 Bytes"},
        {1000, "0.98 KB"},
        {1024, "1.00 KB"},
        {999 * 1024, "999.00 KB"},
        {1023 * 1024, "1.00 MB"},  // 1023 KB reaches the 1000 threshold
        {1536 * 1024, "1.50 MB"},
        {qint64(3) * 1024 * 1024 * 1024, "3.00 GB"},
        {qint64(5000) * 1024 * 1024 * 1024, "5000.00 GB"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SizeText(c.bytes), QString::fromLatin1(c.text)) << c.bytes;
}

// boolText writes true as -1. Reading accepts any integer, with nonzero meaning true, and
// true/false in any case. Other text, such as "yes", "1.5" or an empty string, yields the
// fallback, which the paired "yes" cases show.
TEST(BoolText, LenientReading) {
    EXPECT_EQ(boolText(true), QStringLiteral("-1"));
    EXPECT_EQ(boolText(false), QStringLiteral("0"));
    const struct {
        const char* text;
        bool fallback;
        bool expected;
    } cases[] = {
        {"-1", false, true}, {"0", true, false},    {"2", false, true}, {"TRUE", false, true}, {"False", true, false},
        {"yes", true, true}, {"yes", false, false}, {"", true, true},   {"1.5", false, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(parseBoolText(QString::fromLatin1(c.text), c.fallback), c.expected) << c.text;
    // The result is 64-bit, since 9000000000 does not fit in 32 bits; unreadable text gives the
    // fallback.
    EXPECT_EQ(parseIntText(QStringLiteral("9000000000"), 0), 9000000000LL);
    EXPECT_EQ(parseIntText(QStringLiteral("x"), 7), 7);
}

// A day count is whole days since day zero plus the time of day as a fraction, so noon two days
// after day zero is 2.5. The round trip keeps milliseconds.
TEST(DayCount, EpochAndRoundTrip) {
    EXPECT_DOUBLE_EQ(toDayCount(QDateTime(QDate(1899, 12, 30), QTime(0, 0), Qt::LocalTime)), 0.0);
    EXPECT_DOUBLE_EQ(toDayCount(QDateTime(QDate(1900, 1, 1), QTime(12, 0), Qt::LocalTime)), 2.5);
    const QDateTime time(QDate(2026, 12, 14), QTime(13, 45, 30, 250), Qt::LocalTime);
    EXPECT_EQ(fromDayCount(toDayCount(time)), time);

    // Results are rounded to the millisecond: 0.999999 days is 86,399,913.6 ms, rounded to
    // 86,399,914, which is 23:59:59.914. For negative counts the whole part picks the day before
    // day zero and the fraction's size is the time of day, so -1.25 is one day before at 06:00.
    const struct {
        double days;
        QDate date;
        QTime time;
    } cases[] = {
        {44999.99999999999, QDate(2023, 3, 15), QTime(0, 0)},  // a hair below midnight is the next day
        {44999.5, QDate(2023, 3, 14), QTime(12, 0)},
        {44999.999999, QDate(2023, 3, 14), QTime(23, 59, 59, 914)},
        {0.0, QDate(1899, 12, 30), QTime(0, 0)},
        {-1.25, QDate(1899, 12, 29), QTime(6, 0)},  // before the epoch the fraction counts away from zero
        {-0.99999999999, QDate(1899, 12, 29), QTime(0, 0)},
        {-2.5, QDate(1899, 12, 28), QTime(12, 0)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(fromDayCount(c.days), QDateTime(c.date, c.time, Qt::LocalTime)) << c.days;
    // NaN yields an invalid QDateTime rather than some date.
    EXPECT_FALSE(fromDayCount(std::numeric_limits<double>::quiet_NaN()).isValid());
}

// cipherList is in the order shown in the dialog, not in code order. An unknown shown name falls
// back to code 1. parseCipher takes a name or a code from 0 to 7 and answers nullopt for anything
// else.
TEST(Ciphers, DialogOrderNamesAndParsing) {
    const auto list = cipherList();
    ASSERT_EQ(list.size(), 8u);
    const int order[] = {1, 0, 3, 2, 4, 6, 5, 7};
    for (size_t i = 0; i < 8; ++i)
        EXPECT_EQ(list[i].code, order[i]);
    EXPECT_EQ(cipherCodeFromShownName(QStringLiteral("Twofish 128")), 5);
    EXPECT_EQ(cipherCodeFromShownName(QStringLiteral("nonsense")), 1);
    EXPECT_EQ(parseCipher(QStringLiteral("3DES")), 3);
    EXPECT_EQ(parseCipher(QStringLiteral("7")), 7);
    EXPECT_EQ(parseCipher(QStringLiteral("8")), std::nullopt);
    EXPECT_EQ(parseCipher(QStringLiteral("rot13")), std::nullopt);
}

TEST(SizeText, OnScreenWithTheLanguagesDecimalSeparator) {
    // The locale overload uses the language's decimal comma: 1500 MB / 1024 = 1.46 GB.
    EXPECT_EQ(SizeText(84 * 1024, QLocale(QLocale::German)), QStringLiteral("84,00 KB"));
    EXPECT_EQ(SizeText(1500 * 1024 * 1024LL, QLocale(QLocale::German)), QStringLiteral("1,46 GB"));
    EXPECT_EQ(SizeText(999, QLocale(QLocale::German)), QStringLiteral("999 Bytes"));
    EXPECT_EQ(SizeText(84 * 1024), QStringLiteral("84.00 KB")) << "files and tools keep the point";
}
