// Note text in the knowledge base: reading and writing NODE.TXT, the read-only refusal,
// pictures by name, and replacing a body from outside text.

#include "common/SettingsStore.h"
#include "editor/note/NoteBody.h"
#include "editor/note/NotePictures.h"
#include "editor/note/NoteText.h"
#include "store/KnowledgeBase.h"
#include "support/StoreAccess.h"
#include "support/TempDir.h"

#include <QFile>

#include <QTextDocument>

#include <gtest/gtest.h>

using namespace kv;
using namespace kv::editor;

namespace {

// Each test gets a new knowledge base in a temporary folder, with the settings file redirected
// there; the new-password prompt answers with an empty NewPassword, and one note row is added
// whose id the tests use.
class NoteStore : public ::testing::Test {
protected:
    void SetUp() override {
        settings::setStoreFile(dir.file(QStringLiteral("settings.ini")));
        path = dir.file(QStringLiteral("notes.kvr"));
        OpenPrompts prompts;
        prompts.askNewPassword = [](const QString&) { return std::optional<NewPassword>(NewPassword{}); };
        ASSERT_TRUE(kb.OpenKnowledgeBase(path, prompts).ok());
        noteId = addNote(QStringLiteral("First"));
    }

    // Writes the NODE row directly through the test database helper and returns the id of the
    // inserted row.
    qint64 addNote(const QString& name) {
        EXPECT_TRUE(kv::test::database(kb)
                        .run("INSERT INTO NODE (ParentID, Idx, TYP, Expanded, NAME, Icon, DateTime) "
                             "VALUES (0, 0, 1, 0, ?1, 0, 0)",
                             name)
                        .ok());
        return kv::test::database(kb).lastInsertId();
    }

    // Undoes the settings redirection made in SetUp.
    void TearDown() override { settings::setStoreFile({}); }

    // Sets the ReadOnly flag, then closes and opens the file again with no prompts, and requires
    // the reopened base to report itself read-only.
    void reopenReadOnly() {
        ASSERT_TRUE(kb.WriteInfoBool(QStringLiteral("ReadOnly"), true).ok());
        ASSERT_TRUE(kb.CloseKnowledgeBase().ok());
        ASSERT_TRUE(kb.OpenKnowledgeBase(path, {}).ok());
        ASSERT_TRUE(kb.isReadOnly());
    }

    test::TempDir dir;
    QString path;
    KnowledgeBase kb;
    qint64 noteId = 0;
};

}  // namespace

// A note that was never saved reads as an empty blob, not as an error; after a close and reopen
// the written blob comes back byte for byte, and an id with no row gives NotFound for both reading
// and writing.
TEST_F(NoteStore, WritesAndReadsWholeBlobsByIdAndKnowsMissingRows) {
    auto fresh = ReadNoteText(kb, noteId);
    ASSERT_TRUE(fresh.ok());
    EXPECT_TRUE(fresh->isEmpty()) << "a new note has never been opened";

    const QByteArray blob = SaveNoteDocument(newNoteDocument({}));
    ASSERT_TRUE(WriteNoteText(kb, noteId, blob).ok());
    ASSERT_TRUE(kb.CloseKnowledgeBase().ok());
    ASSERT_TRUE(kb.OpenKnowledgeBase(path, {}).ok());
    EXPECT_EQ(ReadNoteText(kb, noteId).valueOr({}), blob);

    EXPECT_EQ(ReadNoteText(kb, 999).error().code, NotFound);
    EXPECT_EQ(WriteNoteText(kb, 999, blob).error().code, NotFound);
}

TEST_F(NoteStore, ReadOnlyKnowledgeBaseRefusesEveryWrite) {
    // The text is written before the switch, so the final read can show that the refused write
    // left it unchanged.
    ASSERT_TRUE(WriteNoteText(kb, noteId, QByteArray("before")).ok());
    reopenReadOnly();
    EXPECT_EQ(WriteNoteText(kb, noteId, QByteArray("after")).error().code, ReadOnlyFile);
    EXPECT_EQ(addPictureAttachment(kb, noteId, QStringLiteral("Picture"), QStringLiteral(".png"), "x").error().code,
              ReadOnlyFile);
    EXPECT_EQ(ReadNoteText(kb, noteId).valueOr({}), QByteArray("before"));
}

TEST_F(NoteStore, PicturesAreFoundByTheirNames) {
    // Two pictures stored under the same name and extension; the count below requires exactly one
    // row named Picture(2).png for this note.
    auto first = addPictureAttachment(kb, noteId, QStringLiteral("Picture"), QStringLiteral(".png"), "one");
    auto second = addPictureAttachment(kb, noteId, QStringLiteral("Picture"), QStringLiteral(".png"), "two");
    ASSERT_TRUE(first.ok() && second.ok());
    EXPECT_EQ(kv::test::database(kb)
                  .queryInt("SELECT COUNT(*) FROM ATTACH WHERE NAME = ?1 AND ParentID = ?2", 0,
                            QStringLiteral("Picture(2).png"), noteId)
                  .valueOr(0),
              1)
        << "a clashing name gets the free-name suffix";

    const QString file = dir.file(QStringLiteral("disk.png"));
    QFile out(file);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write("disk");
    out.close();

    // Cases: the stored name form, the same form with a lowercase prefix and the second id, ids
    // that do not exist or are missing, a file on disk, a missing file, a web address and an empty
    // name; only the existing attachments and the disk file give bytes.
    const struct {
        QString name;
        QByteArray expected;
    } cases[] = {
        {attachmentPictureName(*first, QStringLiteral(".png")), "one"},
        {QStringLiteral("attach:\\%1.png").arg(*second), "two"},
        {QStringLiteral("Attach:\\424242.png"), {}},
        {QStringLiteral("Attach:\\.png"), {}},
        {file, "disk"},
        {dir.file(QStringLiteral("gone.png")), {}},
        {QStringLiteral("http://example.invalid/p.png"), {}},
        {QString(), {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LoadPictureFromLink(kb, c.name), c.expected) << qPrintable(c.name);
}

TEST_F(NoteStore, PuttingTextReplacesOnlyTheBody) {
    // The stored note has a header and a property that every body replacement must keep.
    NoteDocument note = newNoteDocument({});
    note.headerHtml = QStringLiteral("<p>head</p>");
    note.setProperty(QStringLiteral("ZoomPercent"), QStringLiteral("150"));
    ASSERT_TRUE(WriteNoteText(kb, noteId, SaveNoteDocument(note)).ok());

    const struct {
        NoteSourceKind kind;
        QByteArray content;
        QString expectedText;
    } cases[] = {
        {NoteSourceKind::PlainText, "line one\nline <two>", QStringLiteral("line one\nline <two>")},
        {NoteSourceKind::Markdown, "# Title\n\n*some* text", QStringLiteral("Title\nsome text")},
        {NoteSourceKind::Html, "<html><body><p>para <b>bold</b></p></body></html>", QStringLiteral("para bold")},
    };
    for (const auto& c : cases) {
        // Each case starts from the blob the previous case stored, so the header and property must
        // survive several replacements in a row.
        auto blob = NoteBlobFromFileContent(ReadNoteText(kb, noteId).valueOr({}), c.content, c.kind);
        ASSERT_TRUE(blob.ok());
        ASSERT_TRUE(WriteNoteText(kb, noteId, *blob).ok());
        auto stored = LoadNoteDocument(ReadNoteText(kb, noteId).valueOr({}));
        ASSERT_TRUE(stored.ok());
        EXPECT_EQ(stored->headerHtml, note.headerHtml);
        EXPECT_EQ(stored->property(QStringLiteral("ZoomPercent")), QStringLiteral("150"));
        EXPECT_EQ(NoteBodyText(*blob, false).valueOr({}), c.expectedText);
        // Stored in the editor's own form: putting the same text again gives the same bytes,
        // and opening and saving the note gives the body it has.
        EXPECT_EQ(NoteBlobFromFileContent(*blob, c.content, c.kind).valueOr({}), *blob);
        QTextDocument opened;
        loadHtmlInto(opened, stored->bodyHtml, stored->layout);
        EXPECT_EQ(storedHtmlOf(opened), stored->bodyHtml);
    }
    // A stored blob that cannot be loaded is refused rather than replaced.
    EXPECT_FALSE(NoteBlobFromFileContent(QByteArray("damaged"), "text", NoteSourceKind::PlainText).ok());
    settings::WriteString(QStringLiteral("DefaultFont"), QStringLiteral("Name"), QStringLiteral("Serif"));
    // With no stored blob a new note is made, taking its font from the DefaultFont setting just
    // written.
    auto fresh = LoadNoteDocument(NoteBlobFromFileContent({}, "new", NoteSourceKind::PlainText).valueOr({}));
    ASSERT_TRUE(fresh.ok());
    EXPECT_EQ(fresh->layout.defaultFontName, QStringLiteral("Serif")) << "a new note gets the default font";
    EXPECT_TRUE(fresh->hasProperty(QStringLiteral("PageNoFontName")));
    // The kind is chosen by extension, upper case included; an extension with no kind gives an
    // empty result.
    EXPECT_EQ(noteSourceKindForPath(QStringLiteral("a/B.MD")), NoteSourceKind::Markdown);
    EXPECT_EQ(noteSourceKindForPath(QStringLiteral("x.htm")), NoteSourceKind::Html);
    EXPECT_FALSE(noteSourceKindForPath(QStringLiteral("x.rtf")).has_value());
}
