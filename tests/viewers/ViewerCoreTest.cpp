// The kind table with components present and absent, and reading and writing text files in
// their own encoding and line ends.

#include "viewers/TextDecoding.h"
#include "viewers/ViewerKinds.h"

#include <gtest/gtest.h>

using namespace kv;

// Each name maps to a kind by its last extension, ignoring case.
TEST(ViewerKinds, KindsByExtensionInTableOrder) {
    ViewerKinds kinds;
    struct Case {
        const char* name;
        ViewerKind kind;
    } cases[] = {
        {"notes.txt", ViewerKind::PlainText},
        {"NOTES.TXT", ViewerKind::PlainText},
        {"a.b.rtf", ViewerKind::RichText},
        {"x.PNG", ViewerKind::Picture},
        {"page.xhtml", ViewerKind::WebPage},
        {"REPORT.PDF", ViewerKind::Pdf},
        {"a.zip", ViewerKind::Zip},
        {"a.rar", ViewerKind::Rar},
        {"data.csv", ViewerKind::Spreadsheet},
        {"letter.doc", ViewerKind::Word},
        {"setup.exe", ViewerKind::None},
        {"README", ViewerKind::None},
        {"dir.txt/file", ViewerKind::None},
    };
    for (const Case& c : cases)
        EXPECT_EQ(kinds.kindOf(QString::fromLatin1(c.name)), c.kind) << c.name;
    // IsPictureName accepts other picture extensions such as .jpeg as well.
    EXPECT_TRUE(kinds.IsPictureName(QStringLiteral("a.jpeg")));
    EXPECT_FALSE(kinds.IsPictureName(QStringLiteral("a.txt")));
}

TEST(ViewerKinds, OfferedOnlyWithComponentAndViewer) {
    ViewerKinds kinds;
    // A kind needs both its component and a registered viewer class.
    EXPECT_FALSE(kinds.HasBuiltInViewer(QStringLiteral("notes.txt")));
    kinds.setViewerRegistered(ViewerKind::PlainText, true);
    EXPECT_TRUE(kinds.HasBuiltInViewer(QStringLiteral("notes.txt")));

    bool officePresent = false;
    kinds.setProbe(ViewerKind::Spreadsheet, [&] { return officePresent; });
    kinds.setViewerRegistered(ViewerKind::Spreadsheet, true);
    // The component probe returns false here, so the registered spreadsheet viewer is still not
    // offered.
    EXPECT_FALSE(kinds.HasBuiltInViewer(QStringLiteral("data.csv")));
    officePresent = true;
    kinds.setProbe(ViewerKind::Spreadsheet, [&] { return officePresent; });  // probed again after a change
    EXPECT_TRUE(kinds.HasBuiltInViewer(QStringLiteral("data.csv")));

    kinds.setViewerRegistered(ViewerKind::Pdf, true);
    kinds.setProbe(ViewerKind::Pdf, [] { return false; });
    // offeredKind gives None when the probe fails, even for a registered kind.
    EXPECT_EQ(kinds.offeredKind(QStringLiteral("REPORT.PDF")), ViewerKind::None);
    kinds.setProbe(ViewerKind::Pdf, [] { return true; });
    EXPECT_EQ(kinds.offeredKind(QStringLiteral("REPORT.PDF")), ViewerKind::Pdf);
    EXPECT_FALSE(kinds.HasBuiltInViewer(QStringLiteral("setup.exe")));

    EXPECT_FALSE(ViewerKinds::programOnPath(QStringLiteral("no-such-program-kv")));
    // This check expects a POSIX shell named sh on the PATH.
    EXPECT_TRUE(ViewerKinds::programOnPath(QStringLiteral("sh")));
    EXPECT_FALSE(ViewerKinds::libraryLoads(QStringLiteral("no-such-library-kv"), 1));
}

// Each case is decoded and then re-encoded, and the re-encoded bytes must match the input exactly,
// including any BOM and the original line ends.
TEST(TextDecoding, EncodingsAndLineEndsRoundTrip) {
    struct Case {
        QByteArray bytes;
        TextEncoding encoding;
        bool bom;
        LineEnd lineEnd;
        QString text;
    } cases[] = {
        {"plain\nline", TextEncoding::Utf8, false, LineEnd::LF, QStringLiteral("plain\nline")},
        {"\xEF\xBB\xBF"
         "caf\xC3\xA9\r\nx\r\n",
         TextEncoding::Utf8, true, LineEnd::CRLF, QStringLiteral("caf\u00e9\nx\n")},
        {QByteArray("\xFF\xFE"
                    "a\0\r\0\n\0",
                    8),
         TextEncoding::Utf16LE, true, LineEnd::CRLF, QStringLiteral("a\n")},
        {QByteArray("\xFE\xFF\0a\0\r", 6), TextEncoding::Utf16BE, true, LineEnd::CR, QStringLiteral("a\n")},
        // Not UTF-8: Windows-1252, where 0x80 is the euro sign and 0x81 keeps its code.
        {"\x80 5\r\x81\xE9", TextEncoding::Windows1252, false, LineEnd::CR, QStringLiteral("\u20ac 5\n\u0081\u00e9")},
        {"", TextEncoding::Utf8, false, LineEnd::LF, QString()},
    };
    for (const Case& c : cases) {
        const DecodedText decoded = decodeText(c.bytes);
        EXPECT_EQ(decoded.text, c.text) << c.bytes.toHex().constData();
        EXPECT_EQ(decoded.format.encoding, c.encoding) << c.bytes.toHex().constData();
        EXPECT_EQ(decoded.format.byteOrderMark, c.bom) << c.bytes.toHex().constData();
        EXPECT_EQ(decoded.format.lineEnd, c.lineEnd) << c.bytes.toHex().constData();
        EXPECT_EQ(encodeText(decoded.text, decoded.format), c.bytes) << c.bytes.toHex().constData();
    }
}

TEST(TextDecoding, MixedLineEndsAndUnencodableCharacters) {
    // The first break decides; every break is written that way.
    const DecodedText mixed = decodeText("a\r\nb\nc\rd");
    EXPECT_EQ(mixed.text, QStringLiteral("a\nb\nc\nd"));
    // The first break was CRLF, so all three breaks are written as CRLF.
    EXPECT_EQ(encodeText(mixed.text, mixed.format), QByteArray("a\r\nb\r\nc\r\nd"));
    // Windows-1252 cannot hold every character.
    const TextFormat cp1252{TextEncoding::Windows1252, false, LineEnd::LF};
    // The euro sign becomes 0x80, and the CJK character has no code in Windows-1252, so it is
    // written as "?".
    EXPECT_EQ(encodeText(QStringLiteral("\u20ac\u4e2d"), cp1252), QByteArray("\x80?"));
    // A damaged UTF-8 sequence in the middle turns the whole file to Windows-1252, losing nothing.
    QByteArray damaged = "ok \xC3\xA9 then \xC3";
    const DecodedText back = decodeText(damaged);
    EXPECT_EQ(back.format.encoding, TextEncoding::Windows1252);
    // In Windows-1252 each byte decodes to one character, so encoding gives back the same bytes.
    EXPECT_EQ(encodeText(back.text, back.format), damaged);
}
