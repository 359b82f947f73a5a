// The ZIP and archive viewers in the file viewer window: one folder level at a time, the edits
// of the ZIP viewer saved back into the attachment, extraction with its refusals, damaged files.

#include "../archive/CraftedArchives.h"
#include "ViewerFixture.h"
#include "archive/ZipArchive.h"
#include "viewers/ZipViewer.h"

#include <QAction>
#include <QLabel>
#include <QTreeWidget>

#include <gtest/gtest.h>

using namespace kv;
using test::CraftedEntry;

namespace {

QByteArray zipOf(const QList<std::pair<QString, QByteArray>>& files) {
    auto zip = ZipArchive::open({});
    for (const auto& [name, bytes] : files) {
        Status added = name.endsWith(u'/') ? (*zip)->addFolder(name) : (*zip)->addBytes(name, bytes);
        EXPECT_TRUE(added);
    }
    return *(*zip)->toBytes();
}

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

class ArchiveViewerTest : public test::ViewerFixture {
protected:
    template <class T = ArchiveViewer>
    T* open(AttachId id, const QString& name) {
        auto* viewer = qobject_cast<T*>(window->OpenInViewer(id, name, {}));
        if (viewer)
            viewer->setPrompts(prompts());
        return viewer;
    }
    ArchivePrompts prompts() {
        ArchivePrompts p;
        p.chooseExtractTarget = [this](bool folder, const QString& proposed) {
            return folder ? dir.file(QStringLiteral("out")) : dir.file(QStringLiteral("out-") + proposed);
        };
        p.askPassword = [](const QString&) { return std::nullopt; };
        p.askOverwrite = [](const QString&) { return OverwriteAnswer::No; };
        p.confirmDelete = [] { return true; };
        p.chooseAddPaths = [this] { return addPaths; };
        p.showRefusals = [this](const QStringList& lines) { refusals << lines; };
        return p;
    }
    static QStringList rows(ArchiveViewer* viewer) {
        QStringList names;
        for (int row = 0; row < viewer->list()->topLevelItemCount(); ++row)
            names << viewer->list()->topLevelItem(row)->text(0);
        return names;
    }
    static QTreeWidgetItem* row(ArchiveViewer* viewer, const QString& text) {
        const auto found = viewer->list()->findItems(text, Qt::MatchExactly);
        return found.value(0);
    }
    QStringList refusals;
    QStringList addPaths;
};

}  // namespace

TEST_F(ArchiveViewerTest, KindsAreOfferedForZipAndTheLibArchiveFormats) {
    for (const char* name : {"a.zip", "B.ZIP", "a.rar", "a.7z", "a.tar", "a.tar.gz", "a.tgz", "a.tar.xz", "a.iso"})
        EXPECT_TRUE(window->HasBuiltInViewer(QString::fromLatin1(name))) << name;
    EXPECT_EQ(ViewerKinds::instance().offeredKind(QStringLiteral("a.zip")), ViewerKind::Zip);
    EXPECT_EQ(ViewerKinds::instance().offeredKind(QStringLiteral("a.7z")), ViewerKind::Rar);
}

TEST_F(ArchiveViewerTest, FoldersAreSteppedIntoAndBack) {
    const AttachId id = attach(QStringLiteral("a.zip"), zipOf({{"top.txt", "t"}, {"docs/in.txt", "i"}}));
    ZipViewer* viewer = open<ZipViewer>(id, QStringLiteral("a.zip"));
    ASSERT_TRUE(viewer);
    ASSERT_TRUE(viewer->loaded());
    EXPECT_EQ(rows(viewer), QStringList({"top.txt", "docs"}));  // no ".." at the root
    viewer->activate(row(viewer, QStringLiteral("docs")));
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
    const QStringList texts = archiveRowTexts(file);
    EXPECT_EQ(texts.at(2), QStringLiteral("75.00 %"));
    EXPECT_EQ(texts.at(4), QStringLiteral("000000AB"));
}

TEST_F(ArchiveViewerTest, EditsAreSavedBackIntoTheAttachment) {
    const AttachId id = attach(QStringLiteral("a.zip"), zipOf({{"one.txt", "1"}, {"two.txt", "2"}, {"sub/", {}}}));
    ZipViewer* viewer = open<ZipViewer>(id, QStringLiteral("a.zip"));
    ASSERT_TRUE(viewer);
    EXPECT_FALSE(viewer->saveAction()->isEnabled());

    EXPECT_EQ(viewer->newFolder(), QStringLiteral("New Folder/"));
    EXPECT_EQ(viewer->newFolder(), QStringLiteral("New Folder (2)/"));
    EXPECT_TRUE(viewer->saveAction()->isEnabled());
    viewer->selectNames({QStringLiteral("one.txt")});
    EXPECT_TRUE(viewer->renameSelected(QStringLiteral("uno.txt")));
    viewer->selectNames({QStringLiteral("two.txt")});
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
    EXPECT_EQ(stored, QStringList({"uno.txt", "two.txt", "sub/", "New Folder/", "New Folder (2)/"}));

    // An unsaved change asks on closing and is saved on Yes.
    viewer->openFolder({});
    EXPECT_EQ(viewer->newFolder(), QStringLiteral("New Folder (3)/"));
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
    window->SetViewersReadOnly(true);
    EXPECT_FALSE(action(viewer, "ActionNewFolder")->isEnabled());
    EXPECT_FALSE(action(viewer, "ActionAdd")->isEnabled());
    window->SetViewersReadOnly(false);
    EXPECT_TRUE(action(viewer, "ActionNewFolder")->isEnabled());
}

TEST_F(ArchiveViewerTest, ExtractionListsWhatItRefused) {
    const QByteArray tar = test::craftArchive(
        {{"docs/", {}, CraftedEntry::Folder}, {"docs/a.txt", "a"}, {"../escape.txt", "x"}}, "pax", "gzip");
    const AttachId id = attach(QStringLiteral("t.tar.gz"), tar);
    ArchiveViewer* viewer = open(id, QStringLiteral("t.tar.gz"));
    ASSERT_TRUE(viewer);
    ASSERT_TRUE(viewer->loaded());
    EXPECT_EQ(qobject_cast<ZipViewer*>(viewer), nullptr);             // read-only
    EXPECT_EQ(rows(viewer), QStringList({"docs", "../escape.txt"}));  // no folder "..": a name
    viewer->list()->selectAll();
    viewer->extractSelected();
    EXPECT_EQ(test::readAll(dir.file(QStringLiteral("out/docs/a.txt"))), "a");
    EXPECT_FALSE(QFile::exists(dir.file(QStringLiteral("escape.txt"))));
    ASSERT_EQ(refusals.size(), 1);
    EXPECT_TRUE(refusals.first().contains(QStringLiteral("../escape.txt")));

    // A double-click on a file extracts it under its own name.
    viewer->activate(row(viewer, QStringLiteral("docs")));
    viewer->activate(row(viewer, QStringLiteral("a.txt")));
    EXPECT_EQ(test::readAll(dir.file(QStringLiteral("out-a.txt"))), "a");
}

TEST_F(ArchiveViewerTest, DamagedArchivesShowAMessageInTheirTab) {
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
    EXPECT_EQ(window->viewerCount(), 2);
}
