// Damaged and hostile RTF: every case reads to a best-effort document with a warning where
// something was lost, never a crash or a hang.

#include "rtf/RtfReader.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QRandomGenerator>
#include <QTextDocument>

namespace kv::rtf {
namespace {

// Reads a file from the folder named by KV_RTF_FIXTURES. A missing file is reported and yields
// empty bytes.
QByteArray fixture(const char* name) {
    QFile file(QStringLiteral(KV_RTF_FIXTURES "/") + QLatin1String(name));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return file.readAll();
}

// One damaged input, with the plain text that must appear somewhere in the result and whether
// readRtf must report at least one warning.
struct Case {
    const char* name;
    QByteArray rtf;
    const char* text;  // what must be read
    bool warned;       // whether damage is reported
};

// nested(2) gives "{\rtf1 a{{deep}} b}", which reads as "adeep b". The cases use 100000 levels,
// which must still read without a crash.
QByteArray nested(int depth) {
    return "{\\rtf1 a" + QByteArray(depth, '{') + "deep" + QByteArray(depth, '}') + " b}";
}

// Texts are checked with contains, so the "" of StrayEndBeforeText only asks for a successful
// read. GarbageBytes passes an explicit length of 10 because its bytes hold a NUL, which would
// otherwise end the literal early.
const Case kCases[] = {
    {"UnclosedGroups", "{\\rtf1 one {\\b two", "one two", true},
    {"ExtraGroupEnds", "{\\rtf1 one}}}}", "one", false},
    {"StrayEndBeforeText", "{\\rtf1 }} x", "", false},
    {"DeepNesting", nested(100000), "adeep b", false},
    {"DeepNestingUnclosed", "{\\rtf1 " + QByteArray(100000, '{') + "x", "x", true},
    {"BinaryBeyondEnd", "{\\rtf1 a{\\pict\\pngblip\\bin2000000000 abc", "a", true},
    {"BinaryNegative", "{\\rtf1 a{\\pict\\bin-5 }b}", "a\uFFFCb", false},  // a placeholder
    {"BinaryOutsidePicture", "{\\rtf1 a\\bin3 xyzb}", "ab", false},
    {"TruncatedHex", "{\\rtf1 a\\'4", "a", true},
    {"BadHex", "{\\rtf1 a\\'zzb}", "azzb", true},
    {"TruncatedWord", "{\\rtf1 a\\", "a", true},
    {"HugeParameters",
     "{\\rtf1\\fs99999999999999\\li-99999999999\\sl2147483648\\uc99999 a\\u99999999 b\\cellx999999999999 "
     "\\trowd\\cellx-5\\pard\\intbl c\\cell\\row}",
     "a", false},
    {"GarbageBytes", QByteArray("{\\rtf1 x") + QByteArray("\x00\x01\xff\xfe\x80{\\}\\'", 10) + "y}", "x", true},
    {"ManyCells", "{\\rtf1\\trowd\\pard\\intbl " + QByteArray("z\\cell ").repeated(5000) + "\\row}", "z", false},
    // More cells than a row can have end the same paragraph again and again: its list must survive.
    {"ListedParagraphEndedTwice",
     "{\\rtf1\\trowd\\pard\\intbl{\\*\\pn\\pnlvlblt}" + QByteArray("z\\cell ").repeated(70) + "\\row}", "z", false},
    {"PictureHexOdd", "{\\rtf1 {\\pict\\pngblip 89504e4}z}", "z", false},
    {"FieldWithoutResult", "{\\rtf1 {\\field{\\*\\fldinst HYPERLINK \"x\"}} after}", "after", false},
    {"HeaderNotClosed", "{\\rtf1 body{\\header head", "body", true},
};

class RtfDamage : public ::testing::TestWithParam<Case> {};

// Every case must be accepted however damaged it is. The warning flag must match exactly, so a
// warning where none is expected fails just as a missing one does.
TEST_P(RtfDamage, ReadsWhatIsThere) {
    const Case& c = GetParam();
    QTextDocument document;
    const Result<RtfExtras> r = readRtf(c.rtf, document);
    ASSERT_TRUE(r.ok());
    EXPECT_TRUE(document.toPlainText().contains(QString::fromUtf8(c.text))) << document.toPlainText().toStdString();
    EXPECT_EQ(!r->warnings.isEmpty(), c.warned) << r->warnings.join(QLatin1Char('|')).toStdString();
}

// Each case's name becomes the test's name.
INSTANTIATE_TEST_SUITE_P(Rtf, RtfDamage, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

// Every prefix of a real file reads, and keeps the text of the whole paragraphs it holds.
TEST(RtfDamage, EveryTruncationOfASampleReads) {
    const QByteArray sample = fixture("garden.rtf");
    ASSERT_GT(sample.size(), 1000);
    // One document is reused for every read.
    QTextDocument document;
    // Starts at 6, the length of "{\rtf1"; shorter prefixes lack the header the reader asks for.
    for (qsizetype length = 6; length < sample.size(); ++length) {
        const Result<RtfExtras> r = readRtf(sample.left(length), document);
        ASSERT_TRUE(r.ok()) << length;
    }
    // Cutting just before "Centred" leaves groups open, so a warning must come. The whole
    // paragraph "Plain text, bold" before the cut must survive.
    const Result<RtfExtras> half = readRtf(sample.left(sample.indexOf("Centred")), document);
    ASSERT_TRUE(half.ok());
    EXPECT_TRUE(document.toPlainText().contains("Plain text, bold"));
    EXPECT_FALSE(half->warnings.isEmpty());
}

// Random byte changes to a real file: flips, RTF's own special characters, cut-outs.
TEST(RtfDamage, MutatedSamplesRead) {
    const QByteArray sample = fixture("garden.rtf");
    // Seed 18 makes the 3000 runs identical every time, so a failing mutation can be replayed.
    QRandomGenerator random(18);
    QTextDocument document;
    const char specials[] = "{}\\'*0123456789-; \x00\xff";
    for (int run = 0; run < 3000; ++run) {
        QByteArray mutated = sample;
        const int changes = 1 + random.bounded(8);
        for (int i = 0; i < changes && !mutated.isEmpty(); ++i) {
            const int at = random.bounded(int(mutated.size()));
            switch (random.bounded(3)) {
                case 0:
                    mutated[at] = char(random.bounded(256));
                    break;
                case 1:
                    // The minus one leaves out the string's terminator, but the \x00 written into
                    // the list can still be picked.
                    mutated[at] = specials[random.bounded(int(sizeof specials) - 1)];
                    break;
                default:
                    // Cuts out up to 63 bytes; a cut that runs past the end stops at the end of
                    // the data.
                    mutated.remove(at, random.bounded(64));
                    break;
            }
        }
        const Result<RtfExtras> r = readRtf(mutated, document);
        // A mutation can break the {\rtf1 header itself, so refusal is allowed, but only with
        // InvalidArgument.
        if (!r.ok())
            EXPECT_EQ(r.error().code, InvalidArgument);
    }
}

}  // namespace
}  // namespace kv::rtf
