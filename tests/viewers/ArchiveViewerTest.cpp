// The ZIP and archive viewers in the file viewer window: one folder level at a time, the edits
// of the ZIP viewer saved back into the attachment, extraction with its refusals, damaged files.

#include "../archive/CraftedArchives.h"
#include "ViewerFixture.h"
#include "archive/ZipArchive.h"
#include "viewers/ZipComment.h"
#include "viewers/ZipViewer.h"

#include <QAction>
#include <QLabel>
#include <QProcess>
#include <QStandardPaths>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <iostream>

using namespace kv;
using test::CraftedEntry;

namespace {

// Builds an in-memory ZIP from name and content pairs, starting from an archive opened on no
// bytes. A name ending in '/' is added as a folder entry and its bytes are ignored. A failed add
// is recorded as a test failure, but the loop still goes on to the remaining entries.
QByteArray zipOf(const QList<std::pair<QString, QByteArray>>& files) {
    auto zip = ZipArchive::open({});
    for (const auto& [name, bytes] : files) {
        Status added = name.endsWith(u'/') ? (*zip)->addFolder(name) : (*zip)->addBytes(name, bytes);
        EXPECT_TRUE(added);
    }
    return *(*zip)->toBytes();
}

// Returns the entry names in the order the archive stores them. If the bytes do not open, this
// records a test failure and returns an empty list, so callers comparing lists then fail on the
// contents as well.
QStringList zipNames(const QByteArray& bytes) {
    QStringList names;
    auto zip = ZipArchive::open(bytes);
    EXPECT_TRUE(zip);
    if (zip) {
        const Result<QList<ArchiveEntry>> entries = (*zip)->entries();
        for (const ArchiveEntry& entry : *entries)
            names << entry.name;
    }
    return names;
}

// Opens viewers whose dialogs are replaced by scripted prompts. The fields at the end hold the
// answers those prompts give and the refusal lines they collect. Tests set the fields before
// triggering an action.
class ArchiveViewerTest : public test::ViewerFixture {
protected:
    // Gives null when the window opened no viewer or one of another type than T. Prompts are
    // installed only on a viewer that was actually returned.
    template <class T = ArchiveViewer>
    T* open(AttachId id, const QString& name) {
        auto* viewer = qobject_cast<T*>(window->OpenInViewer(id, name, {}));
        if (viewer)
            viewer->setPrompts(prompts());
        return viewer;
    }
    // Each prompt reads the fixture's fields when it is called, not when it is made, so a test can
    // change an answer between two actions on the same viewer.
    ArchivePrompts prompts() {
        ArchivePrompts p;
        // A folder extraction goes to "out" in the test folder, and a single file goes to "out-"
        // plus its proposed name; for example, a.txt becomes out-a.txt.
        p.chooseExtractTarget = [this](bool folder, const QString& proposed) {
            return folder ? dir.file(QStringLiteral("out")) : dir.file(QStringLiteral("out-") + proposed);
        };
        // Every overwrite is declined, so an existing target file is never replaced.
        p.askOverwrite = [](const QString&) { return OverwriteAnswer::No; };
        p.confirmDelete = [] { return true; };
        p.chooseAddPaths = [this] { return addPaths; };
        p.chooseAddFolder = [this] { return addFolder; };
        p.askPassword = [this](const QString&) { return password; };
        p.editComment = [this](const QString&) { return editedComment; };
        p.showRefusals = [this](const QStringList& lines) { refusals << lines; };
        return p;
    }
    // The first-column texts of the top-level rows in display order, including a ".." row where
    // one is shown.
    static QStringList rows(ArchiveViewer* viewer) {
        QStringList names;
        for (int row = 0; row < viewer->list()->topLevelItemCount(); ++row)
            names << viewer->list()->topLevelItem(row)->text(0);
        return names;
    }
    // The first row whose first column matches exactly; value(0) on an empty result gives null.
    static QTreeWidgetItem* row(ArchiveViewer* viewer, const QString& text) {
        const auto found = viewer->list()->findItems(text, Qt::MatchExactly);
        return found.value(0);
    }
    // Runs a command-line archiver in the test folder; false when it is not installed or fails.
    bool run(const QString& program, const QStringList& arguments) {
        // A missing program is reported as false before any process is started, so nothing waits
        // on it.
        if (QStandardPaths::findExecutable(program).isEmpty())
            return false;
        QProcess process;
        process.setWorkingDirectory(dir.path());
        process.start(program, arguments);
        // Waits up to 60 seconds. A timeout, a crash or a nonzero exit code each give false.
        return process.waitForFinished(60000) && process.exitStatus() == QProcess::NormalExit &&
               process.exitCode() == 0;
    }
    // A small tree on disk: src/top.txt, src/deep/er/leaf.txt and an empty src/void/.
    QString makeTree() {
        QDir(dir.path()).mkpath(QStringLiteral("src/deep/er"));
        test::writeAll(dir.file(QStringLiteral("src/top.txt")), "top");
        test::writeAll(dir.file(QStringLiteral("src/deep/er/leaf.txt")), "leaf");
        QDir(dir.path()).mkpath(QStringLiteral("src/void"));
        return dir.file(QStringLiteral("src"));
    }
    QStringList refusals;
    QStringList addPaths;
    QString addFolder;
    std::optional<QString> password;
    std::optional<QString> editedComment;
};

}  // namespace

TEST_F(ArchiveViewerTest, KindsAreOfferedForZipAndTheLibArchiveFormats) {
    // The upper-case "B.ZIP" checks that extensions are matched regardless of case.
    for (const char* name : {"a.zip", "B.ZIP", "a.rar", "a.7z", "a.tar", "a.tar.gz", "a.tgz", "a.tar.xz", "a.iso"})
        EXPECT_TRUE(window->HasBuiltInViewer(QString::fromLatin1(name))) << name;
    EXPECT_EQ(ViewerKinds::instance().offeredKind(QStringLiteral("a.zip")), ViewerKind::Zip);
    // 7z is served by the Rar kind, the same viewer used for the other non-ZIP formats.
    EXPECT_EQ(ViewerKinds::instance().offeredKind(QStringLiteral("a.7z")), ViewerKind::Rar);
}

TEST_F(ArchiveViewerTest, FoldersAreSteppedIntoAndBack) {
    const AttachId id = attach(QStringLiteral("a.zip"), zipOf({{"top.txt", "t"}, {"docs/in.txt", "i"}}));
    ZipViewer* viewer = open<ZipViewer>(id, QStringLiteral("a.zip"));
    ASSERT_TRUE(viewer);
    ASSERT_TRUE(viewer->loaded());
    EXPECT_EQ(rows(viewer), QStringList({"top.txt", "docs"}));  // no ".." at the root
    viewer->activate(row(viewer, QStringLiteral("docs")));
    // The current folder carries a trailing slash, and the root is the empty string.
    EXPECT_EQ(viewer->currentFolder(), QStringLiteral("docs/"));
    EXPECT_EQ(rows(viewer), QStringList({"..", "in.txt"}));
    viewer->activate(row(viewer, QStringLiteral("..")));
    EXPECT_EQ(viewer->currentFolder(), QString());
    // Size and CRC columns of a file.
    ArchiveEntry file;
    file.name = QStringLiteral("x");
    file.size = 2048;
    file.packedSize = 512;
    file.crc = 0xAB;
    // Worked example: 512 packed out of 2048 is a saving of 1 - 512/2048 = 75 %. The CRC is shown
    // as eight upper-case hex digits, 0xAB giving 000000AB.
    const QStringList texts = archiveRowTexts(file);
    EXPECT_EQ(texts.at(2), QStringLiteral("75.00 %"));
    EXPECT_EQ(texts.at(4), QStringLiteral("000000AB"));
}

TEST_F(ArchiveViewerTest, EditsAreSavedBackIntoTheAttachment) {
    const AttachId id = attach(QStringLiteral("a.zip"), zipOf({{"one.txt", "1"}, {"two.txt", "2"}, {"sub/", {}}}));
    ZipViewer* viewer = open<ZipViewer>(id, QStringLiteral("a.zip"));
    ASSERT_TRUE(viewer);
    // A freshly opened archive has nothing to save.
    EXPECT_FALSE(viewer->saveAction()->isEnabled());

    EXPECT_EQ(viewer->newFolder(), QStringLiteral("New Folder/"));
    // A second new folder in the same place gets a counted name instead of a duplicate.
    EXPECT_EQ(viewer->newFolder(), QStringLiteral("New Folder (2)/"));
    EXPECT_TRUE(viewer->saveAction()->isEnabled());
    viewer->selectNames({QStringLiteral("one.txt")});
    EXPECT_TRUE(viewer->renameSelected(QStringLiteral("uno.txt")));
    viewer->selectNames({QStringLiteral("two.txt")});
    // Renaming onto a name already in the folder fails and reports an error through the fixture's
    // errors list.
    EXPECT_FALSE(viewer->renameSelected(QStringLiteral("uno.txt")));  // taken
    EXPECT_FALSE(errors.isEmpty());
    // The parent row in a selection is passed over.
    viewer->openFolder(QStringLiteral("sub/"));
    test::writeAll(dir.file(QStringLiteral("added.txt")), "added");
    viewer->addPaths({dir.file(QStringLiteral("added.txt"))});
    viewer->list()->selectAll();
    viewer->deleteSelected();
    EXPECT_EQ(viewer->currentFolder(), QStringLiteral("sub/"));

    const Status saved = viewer->save();
    ASSERT_TRUE(saved) << qPrintable(saved.error().message);
    EXPECT_FALSE(viewer->saveAction()->isEnabled());
    const QStringList stored = zipNames(*store.ReadAttachBytes(id));
    // The renamed entry keeps its place and the new folders come last. added.txt is absent because
    // it was deleted before the save.
    EXPECT_EQ(stored, QStringList({"uno.txt", "two.txt", "sub/", "New Folder/", "New Folder (2)/"}));

    // An unsaved change asks on closing and is saved on Yes.
    viewer->openFolder({});
    EXPECT_EQ(viewer->newFolder(), QStringLiteral("New Folder (3)/"));
    // The pending third folder makes the close ask about the file, which the fixture records in
    // asked.
    window->closeViewer(viewer);
    EXPECT_EQ(asked, QStringList({"a.zip"}));
    EXPECT_TRUE(zipNames(*store.ReadAttachBytes(id)).contains(QStringLiteral("New Folder (3)/")));
}

TEST_F(ArchiveViewerTest, ReadOnlyKnowledgeBaseStopsTheEdits) {
    const AttachId id = attach(QStringLiteral("a.zip"), zipOf({{"one.txt", "1"}}));
    ZipViewer* viewer = open<ZipViewer>(id, QStringLiteral("a.zip"));
    ASSERT_TRUE(viewer);
    // Ready for edits as soon as the archive is shown, before anything is selected.
    EXPECT_TRUE(action(viewer, "ActionAdd")->isEnabled());
    EXPECT_TRUE(action(viewer, "ActionNewFolder")->isEnabled());
    // Switching read-only on and off updates the action states at once, in both directions.
    window->SetViewersReadOnly(true);
    EXPECT_FALSE(action(viewer, "ActionNewFolder")->isEnabled());
    EXPECT_FALSE(action(viewer, "ActionAdd")->isEnabled());
    window->SetViewersReadOnly(false);
    EXPECT_TRUE(action(viewer, "ActionNewFolder")->isEnabled());
}

TEST_F(ArchiveViewerTest, ExtractionListsWhatItRefused) {
    // A gzip-compressed pax tar with one entry whose name climbs out of the extraction folder.
    const QByteArray tar = test::craftArchive(
        {{"docs/", {}, CraftedEntry::Folder}, {"docs/a.txt", "a"}, {"../escape.txt", "x"}}, "pax", "gzip");
    const AttachId id = attach(QStringLiteral("t.tar.gz"), tar);
    ArchiveViewer* viewer = open(id, QStringLiteral("t.tar.gz"));
    ASSERT_TRUE(viewer);
    ASSERT_TRUE(viewer->loaded());
    // Formats other than ZIP open in the plain ArchiveViewer, which has no edit operations.
    EXPECT_EQ(qobject_cast<ZipViewer*>(viewer), nullptr);             // read-only
    // "../escape.txt" stays a single row at the root; it is neither split into folders nor stepped
    // out of.
    EXPECT_EQ(rows(viewer), QStringList({"docs", "../escape.txt"}));  // no folder "..": a name
    viewer->list()->selectAll();
    viewer->extractSelected();
    EXPECT_EQ(test::readAll(dir.file(QStringLiteral("out/docs/a.txt"))), "a");
    // Extracted as written, out/../escape.txt would land in the test folder itself, so its absence
    // there shows the entry was held back.
    EXPECT_FALSE(QFile::exists(dir.file(QStringLiteral("escape.txt"))));
    // The refused names come back in one call to showRefusals.
    ASSERT_EQ(refusals.size(), 1);
    EXPECT_TRUE(refusals.first().contains(QStringLiteral("../escape.txt")));

    // A double-click on a file extracts it under its own name.
    viewer->activate(row(viewer, QStringLiteral("docs")));
    viewer->activate(row(viewer, QStringLiteral("a.txt")));
    EXPECT_EQ(test::readAll(dir.file(QStringLiteral("out-a.txt"))), "a");
}

TEST_F(ArchiveViewerTest, DamagedArchivesShowAMessageInTheirTab) {
    // The ZIP starts with a valid local header signature and then has junk after it; the 7z is 500
    // copies of a single byte.
    const AttachId zip = attach(QStringLiteral("bad.zip"), "PK\x03\x04 not an archive");
    const AttachId tar = attach(QStringLiteral("bad.7z"), QByteArray(500, '\x42'));
    for (auto [id, name] : {std::pair{zip, QStringLiteral("bad.zip")}, std::pair{tar, QStringLiteral("bad.7z")}}) {
        Viewer* viewer = window->OpenInViewer(id, name, {});
        ASSERT_TRUE(viewer) << qPrintable(name);
        EXPECT_FALSE(viewer->loaded());
        auto* message = viewer->findChild<QLabel*>(QStringLiteral("LoadError"));
        ASSERT_TRUE(message);
        EXPECT_TRUE(message->text().contains(QStringLiteral("damaged"))) << qPrintable(message->text());
    }
    // Both damaged files still get a tab each, which shows the error instead of a list.
    EXPECT_EQ(window->viewerCount(), 2);
}

TEST_F(ArchiveViewerTest, FoldersAreAddedWithEverythingBelowThem) {
    const AttachId id = attach(QStringLiteral("a.zip"), zipOf({{"one.txt", "1"}}));
    ZipViewer* viewer = open<ZipViewer>(id, QStringLiteral("a.zip"));
    ASSERT_TRUE(viewer);
    addFolder = makeTree();
    // The folder comes from chooseAddFolder, which returns the tree made above.
    action(viewer, "ActionAddFolder")->trigger();
    EXPECT_TRUE(rows(viewer).contains(QStringLiteral("src")));
    ASSERT_TRUE(viewer->save());
    QStringList stored = zipNames(*store.ReadAttachBytes(id));
    // Sorted so the check does not depend on the order the folder walk wrote the entries. Every
    // level, including the empty void/, is an explicit folder entry.
    stored.sort();
    EXPECT_EQ(stored, QStringList({"one.txt", "src/", "src/deep/", "src/deep/er/", "src/deep/er/leaf.txt",
                                   "src/top.txt", "src/void/"}));
    auto zip = ZipArchive::open(*store.ReadAttachBytes(id));
    ASSERT_TRUE(zip);
    QByteArray leaf;
    // The arguments are a filter, a reader per matching entry, and an error handler. The reader
    // pulls chunks until read returns 0 or less; the 4-byte "leaf" arrives in a single chunk.
    ASSERT_TRUE((*zip)->readFiles([](const ArchiveEntry& e) { return e.name.endsWith(QStringLiteral("leaf.txt")); },
                                  [&](const ArchiveEntry&, const ArchiveSource::ReadChunk& read) -> Status {
                                      char buffer[64];
                                      for (qint64 n; (n = read(buffer, sizeof buffer)) > 0;)
                                          leaf.append(buffer, n);
                                      return {};
                                  },
                                  [](const ArchiveEntry&, const Error&) {}));
    EXPECT_EQ(leaf, "leaf");
}

TEST(ZipComment, IsReadAndReplacedInTheEndRecord) {
    const QByteArray plain = zipOf({{"a.txt", "a"}});
    ASSERT_TRUE(zipArchiveComment(plain));
    // A ZIP without a comment yields an empty comment rather than a failure.
    EXPECT_EQ(*zipArchiveComment(plain), QString());
    const struct {
        const char* comment;
    } cases[] = {{"Short"}, {"Zeilen\nmit Umlauten äöü"}, {"looks like a record: PK\x05\x06 inside"}, {""}};
    for (const auto& c : cases) {
        const QString comment = QString::fromUtf8(c.comment);
        const Result<QByteArray> changed = withZipArchiveComment(plain, comment);
        ASSERT_TRUE(changed) << c.comment;
        EXPECT_EQ(*zipArchiveComment(*changed), comment);
        // The entries are untouched, and a second change replaces the first.
        EXPECT_EQ(changed->left(plain.size() - 2), plain.left(plain.size() - 2));
        EXPECT_EQ(zipNames(*changed), QStringList({"a.txt"}));
        EXPECT_EQ(*zipArchiveComment(*withZipArchiveComment(*changed, QStringLiteral("again"))),
                  QStringLiteral("again"));
    }
    // Input too short to hold an end record gives no comment.
    EXPECT_FALSE(zipArchiveComment("not an archive at all, too short for a record"));
    // 70000 characters cannot fit the 16-bit comment length, whose maximum is 65535, so the change
    // is refused.
    EXPECT_FALSE(withZipArchiveComment(plain, QString(70000, u'x')));
}

TEST_F(ArchiveViewerTest, ArchiveCommentIsShownEditedAndSaved) {
    const AttachId id =
        attach(QStringLiteral("a.zip"), *withZipArchiveComment(zipOf({{"one.txt", "1"}}), QStringLiteral("First")));
    ZipViewer* viewer = open<ZipViewer>(id, QStringLiteral("a.zip"));
    ASSERT_TRUE(viewer);
    EXPECT_EQ(viewer->archiveComment(), QStringLiteral("First"));
    // A cancelled edit changes nothing.
    action(viewer, "ActionArchiveComment")->trigger();
    EXPECT_FALSE(viewer->saveAction()->isEnabled());
    editedComment = QStringLiteral("Second\nline");
    action(viewer, "ActionArchiveComment")->trigger();
    EXPECT_TRUE(viewer->saveAction()->isEnabled());
    ASSERT_TRUE(viewer->save());
    EXPECT_EQ(*zipArchiveComment(*store.ReadAttachBytes(id)), QStringLiteral("Second\nline"));
    // Kept through a later edit of the entries.
    EXPECT_FALSE(viewer->newFolder().isEmpty());
    ASSERT_TRUE(viewer->save());
    const QByteArray saved = *store.ReadAttachBytes(id);
    EXPECT_EQ(*zipArchiveComment(saved), QStringLiteral("Second\nline"));
    EXPECT_EQ(zipNames(saved), QStringList({"one.txt", "New Folder/"}));
}

TEST_F(ArchiveViewerTest, ArchivesMadeByTheCommandLineToolsAreRead) {
    makeTree();
    const struct {
        const char* name;
        const char* program;
        QStringList arguments;
    } made[] = {
        {"made.zip", "zip", {"-r", "-q", "made.zip", "src"}},
        {"made.tar.gz", "tar", {"-czf", "made.tar.gz", "src"}},
        {"made.tar.xz", "tar", {"-cJf", "made.tar.xz", "src"}},
        {"made.7z", "7z", {"a", "-bd", "made.7z", "src"}},
    };
    // A missing or failing tool prints a skip line and continues, so the other formats are still
    // checked.
    for (const auto& m : made) {
        const QString name = QString::fromLatin1(m.name);
        if (!run(QString::fromLatin1(m.program), m.arguments)) {
            std::cout << "[ skipped ] " << m.name << ": " << m.program << " is not available\n";
            continue;
        }
        const AttachId id = attach(name, test::readAll(dir.file(name)));
        ArchiveViewer* viewer = open(id, name);
        ASSERT_TRUE(viewer && viewer->loaded()) << m.name;
        EXPECT_EQ(rows(viewer), QStringList({"src"})) << m.name;
        viewer->activate(row(viewer, QStringLiteral("src")));
        viewer->activate(row(viewer, QStringLiteral("deep")));
        viewer->activate(row(viewer, QStringLiteral("er")));
        // The earlier output is removed first because overwrites are declined, and a leftover file
        // would otherwise block this extraction.
        QFile::remove(dir.file(QStringLiteral("out-leaf.txt")));
        viewer->activate(row(viewer, QStringLiteral("leaf.txt")));
        EXPECT_EQ(test::readAll(dir.file(QStringLiteral("out-leaf.txt"))), "leaf") << m.name;
    }
}

TEST_F(ArchiveViewerTest, EncryptedZipFromTheCommandLineAsksForItsPassword) {
    test::writeAll(dir.file(QStringLiteral("secret.txt")), "the secret");
    if (!run(QStringLiteral("zip"), {"-q", "-P", "open sesame", "enc.zip", "secret.txt"}))
        GTEST_SKIP() << "zip is not available";
    const AttachId id = attach(QStringLiteral("enc.zip"), test::readAll(dir.file(QStringLiteral("enc.zip"))));
    ZipViewer* viewer = open<ZipViewer>(id, QStringLiteral("enc.zip"));
    ASSERT_TRUE(viewer && viewer->loaded());
    // Column 5 marks an encrypted entry with "X".
    EXPECT_EQ(row(viewer, QStringLiteral("secret.txt"))->text(5), QStringLiteral("X"));
    // Cancelled: nothing is written. Then the right password.
    viewer->activate(row(viewer, QStringLiteral("secret.txt")));
    EXPECT_FALSE(QFile::exists(dir.file(QStringLiteral("out-secret.txt"))));
    password = QStringLiteral("open sesame");
    viewer->activate(row(viewer, QStringLiteral("secret.txt")));
    EXPECT_EQ(test::readAll(dir.file(QStringLiteral("out-secret.txt"))), "the secret");
}
