// The editor's display switches in the knowledge base: every switch comes back as written, and a
// write that fails leaves every stored value as it was.

#include "editor/layout/EditorPreferences.h"
#include "store/KnowledgeBase.h"
#include "support/FaultVfs.h"
#include "support/TempDir.h"
#include "support/WriteFaultSweep.h"

#include <gtest/gtest.h>

using namespace kv;
using namespace kv::editor;
using namespace kv::test;

namespace {

// Before any database is opened in this program.
const bool faultsReady = installFaultVfs();

// Prompts for a plain file: askNewPassword answers with a default NewPassword, so a new file is
// created without a dialog.
OpenPrompts plainFile() {
    OpenPrompts prompts;
    prompts.askNewPassword = [](const QString&) { return std::optional<NewPassword>(NewPassword{}); };
    return prompts;
}

// Every member away from its default.
EditorPreferences changed() {
    // pageScrollWidth gets a fixed value, and each flag is flipped from its default, so every
    // member differs from a default-constructed EditorPreferences whatever the defaults are.
    EditorPreferences p;
    p.pageScrollWidth = 233;
    p.thumbnails = !p.thumbnails;
    p.showGridLines = !p.showGridLines;
    p.specialCharacters = !p.specialCharacters;
    p.showAnchors = !p.showAnchors;
    p.horizRuler = !p.horizRuler;
    p.vertRuler = !p.vertRuler;
    p.marginsRect = !p.marginsRect;
    return p;
}

}  // namespace

// The changed preferences are written, the file is closed and reopened, and every member must read
// back equal.
TEST(EditorPreferences, EveryKeyComesBackAsWritten) {
    TempDir dir;
    const QString path = dir.file(QStringLiteral("prefs.kvr"));
    const EditorPreferences written = changed();
    {
        KnowledgeBase kb;
        ASSERT_TRUE(kb.OpenKnowledgeBase(path, plainFile()).ok());
        auto fresh = ReadEditorPreferences(kb);
        ASSERT_TRUE(fresh.ok());
        // A freshly created file, with nothing stored yet, reads without error and gives the
        // defaults.
        EXPECT_EQ(*fresh, EditorPreferences()) << "an empty file gives the defaults";
        ASSERT_TRUE(WriteEditorPreferences(kb, written).ok());
        ASSERT_TRUE(kb.CloseKnowledgeBase().ok());
    }
    KnowledgeBase kb;
    ASSERT_TRUE(kb.OpenKnowledgeBase(path, plainFile()).ok());
    auto read = ReadEditorPreferences(kb);
    ASSERT_TRUE(read.ok()) << qPrintable(read.error().message);
    EXPECT_EQ(*read, written);
    // The entries other versions of the program read, in their stored form.
    const struct {
        const char* key;
        const char* text;
    } stored[] = {{"PageScrollWidth", "233"}, {"Thumbnails", "-1"}, {"ShowGridLines", "0"}, {"SpecialCharacters", "-1"},
                  {"ShowAnchors", "0"},       {"HorizRuler", "0"},  {"VertRuler", "0"},     {"MarginsRect", "-1"}};
    // The raw entries are checked too: the width is stored as decimal text and each flag as "-1"
    // or "0".
    for (const auto& entry : stored)
        EXPECT_EQ(kb.ReadInfo(QString::fromLatin1(entry.key)), QString::fromLatin1(entry.text)) << entry.key;

    // A value of the wrong kind keeps the default of its member only.
    ASSERT_TRUE(kb.WriteInfo(QStringLiteral("PageScrollWidth"), QStringLiteral("wide")).ok());
    // A non-numeric PageScrollWidth still reads without error; only that member falls back to its
    // default, while the rest keep the written values.
    auto mixed = ReadEditorPreferences(kb);
    ASSERT_TRUE(mixed.ok());
    EditorPreferences expected = written;
    expected.pageScrollWidth = EditorPreferences().pageScrollWidth;
    EXPECT_EQ(*mixed, expected);
}

TEST(EditorPreferences, FailedWriteLeavesTheOldValues) {
    // faultsReady is computed when the program loads, so the fault layer is in place before any
    // database opens.
    ASSERT_TRUE(faultsReady);
    TempDir dir;
    const QString path = dir.file(QStringLiteral("prefs.kvr"));
    EditorPreferences old;
    old.pageScrollWidth = 180;
    old.thumbnails = true;
    KnowledgeBase kb;
    ASSERT_TRUE(kb.OpenKnowledgeBase(path, plainFile()).ok());
    ASSERT_TRUE(WriteEditorPreferences(kb, old).ok());
    {
        // While FullDisk is in scope, writes to prefs.kvr fail with DiskFull. After the scope
        // ends, the old values must read back intact.
        FullDisk full("prefs.kvr");
        const Status failed = WriteEditorPreferences(kb, changed());
        ASSERT_FALSE(failed.ok());
        EXPECT_EQ(failed.error().code, DiskFull) << qPrintable(failed.error().message);
    }
    auto read = ReadEditorPreferences(kb);
    ASSERT_TRUE(read.ok()) << qPrintable(read.error().message);
    EXPECT_EQ(*read, old);
    ASSERT_TRUE(kb.CloseKnowledgeBase().ok());

    // Each write failing in turn, the file closed at once: the old values stay, every one.
    for (SweepMode mode : {SweepMode{WriteFault::Span::FromThenOn, WriteFault::Answer::DiskFull},
                           SweepMode{WriteFault::Span::OneWrite, WriteFault::Answer::IoError}}) {
        // In each mode, the setup writes the old values and the operation tries to write the
        // changed ones. Every write is made to fail in turn, either as disk full from that write
        // on or as a single I/O error. The sweep must report a count above zero.
        SweepOperation operation;
        operation.run = [](KnowledgeBase& open) { return WriteEditorPreferences(open, changed()); };
        const SweepFile file{{}, [&](KnowledgeBase& open) { ASSERT_TRUE(WriteEditorPreferences(open, old).ok()); }};
        EXPECT_GT(sweepWriteFaults(file, operation, mode), 0);
    }
}

// Once the file is set read-only, writing preferences is refused with ReadOnlyFile.
TEST(EditorPreferences, ReadOnlyFileIsRefused) {
    TempDir dir;
    const QString path = dir.file(QStringLiteral("prefs.kvr"));
    KnowledgeBase kb;
    ASSERT_TRUE(kb.OpenKnowledgeBase(path, plainFile()).ok());
    ASSERT_TRUE(kb.SetReadOnly(true).ok());
    const Status refused = WriteEditorPreferences(kb, changed());
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(refused.error().code, ReadOnlyFile);
}
