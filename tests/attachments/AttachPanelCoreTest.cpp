// The attachment list's order and rows, the panel's edits against the store, and the transfer
// format of the clipboard and drags.

#include "AttachFixture.h"
#include "attachments/AttachListModel.h"
#include "attachments/AttachPanelEdits.h"
#include "attachments/AttachSort.h"
#include "attachments/AttachTransfer.h"

#include <QUrl>

using namespace kv;
using namespace kv::test;

namespace {

// Builds a list item in memory without the store. A folder always gets icon 1, whatever `icon` is
// passed.
AttachItem item(AttachId id, const char* name, qint64 size = 0, bool folder = false, double modified = 0,
                const char* type = "", int icon = 0) {
    AttachItem it;
    it.id = id;
    it.rec.name = QString::fromUtf8(name);
    it.rec.size = size;
    it.rec.kind = folder ? AttachFolderKind : AttachFileKind;
    it.rec.modified = modified;
    it.typeName = QString::fromUtf8(type);
    it.iconIndex = folder ? 1 : icon;
    return it;
}

// stable_sort keeps items that compare equal in their input order, so the expected lists depend
// only on attachItemBefore.
QStringList sorted(QList<AttachItem> items, AttachSortKey key, AttachSortType type) {
    std::stable_sort(items.begin(), items.end(),
                     [&](const AttachItem& a, const AttachItem& b) { return attachItemBefore(a, b, key, type); });
    QStringList names;
    for (const AttachItem& it : items)
        names << it.rec.name;
    return names;
}

// Fixed icons and type names: the extension decides.
class FixedIcons : public AttachIconSource {
public:
    int iconIndex(const QString& name, bool folder) override {
        // A folder gets icon 1, a name ending ".txt" gets 2 and anything else gets 0.
        return folder ? 1 : (name.endsWith(QLatin1String(".txt")) ? 2 : 0);
    }
    QIcon icon(int) const override { return {}; }
    QString typeName(const QString& name, bool folder) override {
        // The type is the text after the last dot, upper-cased, plus " file". For example "a.png"
        // gives "PNG file"; a name with no dot gives the whole name upper-cased.
        return folder ? QStringLiteral("Folder")
                      : name.section(QLatin1Char('.'), -1).toUpper() + QStringLiteral(" file");
    }
};

}  // namespace

// In these expectations, Descending by name lists a to z. By size and by modified time it puts
// larger values first: size gives a (900), then b and c (500, tie broken by name), then d (0).
TEST(AttachSort, EveryKeyInBothDirections) {
    const QList<AttachItem> items = {
        item(10, "b", 500, false, 3, "TXT file", 2),
        item(9, "a", 900, false, 1, "PNG file", 3),
        item(11, "c", 500, false, 2, "TXT file", 2),
        item(12, "d", 0, true, 4, "Folder"),
    };
    // One row per key and direction, with the names in the order attachItemBefore must produce.
    struct Case {
        AttachSortKey key;
        AttachSortType type;
        QStringList expected;
    } cases[] = {
        // Not sorted: identifiers as text, so "10" comes before "9".
        {AttachSortKey::Name, AttachSortType::NotSorted, {"b", "c", "d", "a"}},
        {AttachSortKey::Name, AttachSortType::Descending, {"a", "b", "c", "d"}},
        {AttachSortKey::Name, AttachSortType::Ascending, {"d", "c", "b", "a"}},
        {AttachSortKey::Size, AttachSortType::Descending, {"a", "b", "c", "d"}},  // equal sizes by name
        {AttachSortKey::Size, AttachSortType::Ascending, {"d", "c", "b", "a"}},
        {AttachSortKey::Modified, AttachSortType::Descending, {"d", "b", "c", "a"}},
        {AttachSortKey::Modified, AttachSortType::Ascending, {"a", "c", "b", "d"}},
        {AttachSortKey::Type, AttachSortType::Descending, {"d", "a", "b", "c"}},  // folders first
        {AttachSortKey::Type, AttachSortType::Ascending, {"c", "b", "a", "d"}},
    };
    // The key and type are streamed into the failure message, so a failing case can be told apart
    // from the others.
    for (const Case& c : cases)
        EXPECT_EQ(sorted(items, c.key, c.type), c.expected) << int(c.key) << " " << int(c.type);
}

TEST(AttachSort, HeaderClicksAndStoredValues) {
    AttachSortKey key = AttachSortKey::Name;
    AttachSortType type = AttachSortType::NotSorted;
    // A first click on a new key sorts ascending. Further clicks on the same key toggle the
    // direction, and switching to another key starts ascending again.
    applyHeaderClick(AttachSortKey::Size, key, type);
    EXPECT_EQ(key, AttachSortKey::Size);
    EXPECT_EQ(type, AttachSortType::Ascending);
    applyHeaderClick(AttachSortKey::Size, key, type);
    EXPECT_EQ(type, AttachSortType::Descending);
    applyHeaderClick(AttachSortKey::Size, key, type);
    EXPECT_EQ(type, AttachSortType::Ascending);
    applyHeaderClick(AttachSortKey::Name, key, type);
    EXPECT_EQ(key, AttachSortKey::Name);
    EXPECT_EQ(type, AttachSortType::Ascending);

    // Stored values out of range fall back: 9 becomes large icons and 7 becomes sort by name,
    // while 5 and 0 map directly.
    EXPECT_EQ(viewStyleFromSetting(9), AttachViewStyle::LargeIcons);
    EXPECT_EQ(viewStyleFromSetting(5), AttachViewStyle::Thumbnails);
    EXPECT_EQ(sortTypeFromSetting(0), AttachSortType::NotSorted);
    EXPECT_EQ(sortKeyFromSetting(7), AttachSortKey::Name);
}

class AttachPanelCoreTest : public AttachFixture {
protected:
    // This is built after the fixture's `store`, because base-class members are constructed first.
    AttachPanelEdits edits{store};
    FixedIcons icons;
};

TEST_F(AttachPanelCoreTest, TheListFillsSortsAndFollowsChanges) {
    // The results are dereferenced without checking, so the setup assumes these store calls
    // succeed.
    const AttachId docs = *store.CreateAttachFolder(note, 0, QStringLiteral("docs"), attr::Directory);
    store.AttachFile(note, 0, writeFile(QStringLiteral("big.txt"), QByteArray(3000, 'x')));
    store.AttachFile(note, 0, writeFile(QStringLiteral("a.png"), "png"));
    store.AttachFile(note, docs, writeFile(QStringLiteral("inner.txt"), "x"));

    AttachListModel model(store, icons);
    // The sort is set before fill, so the first listing is already ordered.
    model.setSort(AttachSortKey::Size, AttachSortType::Descending);
    ASSERT_TRUE(model.fill(note, 0));
    // Three rows: docs, big.txt and a.png. inner.txt sits inside docs and is not listed at the
    // top.
    ASSERT_EQ(model.rowCount(), 3);
    EXPECT_EQ(model.item(0).rec.name, QStringLiteral("big.txt"));
    // 3000 bytes divided by 1024 is about 2.9297, shown with two decimals as "2.93 KB".
    EXPECT_EQ(model.data(model.index(0, AttachListModel::SizeColumn)).toString(), QStringLiteral("2.93 KB"));
    // In size-descending order the folder comes last, and its size column stays empty.
    EXPECT_EQ(model.data(model.index(2, AttachListModel::SizeColumn)).toString(), QString());  // the folder
    EXPECT_EQ(model.data(model.index(0, AttachListModel::TypeColumn)).toString(), QStringLiteral("TXT file"));
    EXPECT_TRUE(model.data(model.index(0, 0), Qt::ToolTipRole).toString().contains(QStringLiteral("Size: 2.93 KB")));

    // A comment leads the tip, cut after 500 characters.
    ASSERT_TRUE(store.SetAttachNote(model.item(0).id, QString(600, QLatin1Char('c'))));
    // refreshItem reads the record again, so the new comment reaches the tooltip.
    model.refreshItem(model.item(0).id);
    // The 600-character comment is cut to its first 500 characters, followed by " ..." and a blank
    // line before the rest of the tip.
    EXPECT_TRUE(model.toolTip(model.item(0)).startsWith(QString(500, QLatin1Char('c')) + QStringLiteral(" ...\n\n")));

    // A rename in place goes through the renamer and keeps the stored name.
    model.setRenamer([&](AttachId id, const QString& name) { return *edits.rename(note, id, name); });
    const int row = model.rowOf(docs);
    // "papers:" is stored as "papers" without the colon, and setData reports a change.
    EXPECT_TRUE(model.setData(model.index(row, 0), QStringLiteral("papers:")));
    EXPECT_EQ(model.item(model.rowOf(docs)).rec.name, QStringLiteral("papers"));
    // Renaming to the name the item already has reports no change.
    EXPECT_FALSE(model.setData(model.index(model.rowOf(docs), 0), QStringLiteral("papers")));

    // removeIds drops only the row; the folder stays in the store.
    model.removeIds({docs});
    EXPECT_EQ(model.rowCount(), 2);
    model.refreshItem(docs);  // back in: it is still an item of this folder
    EXPECT_EQ(model.rowCount(), 3);

    // A missing folder lists nothing.
    EXPECT_TRUE(model.fill(note, 999999));
    EXPECT_EQ(model.rowCount(), 0);
}

TEST_F(AttachPanelCoreTest, NewFoldersTakeTheFirstFreeNumber) {
    const QString base = QStringLiteral("New Folder");
    auto first = edits.newFolder(note, 0, base);
    auto second = edits.newFolder(note, 0, base);
    auto third = edits.newFolder(note, 0, base);
    ASSERT_TRUE(first && second && third);
    // Numbered names append "(n)" with no space, starting at 2.
    EXPECT_EQ(childNames(0), (QStringList{"New Folder", "New Folder(2)", "New Folder(3)"}));
    ASSERT_TRUE(edits.remove(note, {*second}));
    // After "New Folder(2)" is removed, the lowest free number is offered again, not 4.
    EXPECT_EQ(*edits.freeFolderName(note, 0, base), QStringLiteral("New Folder(2)"));
}

TEST_F(AttachPanelCoreTest, AFolderNeverMovesIntoItself) {
    const AttachId top = *store.CreateAttachFolder(note, 0, QStringLiteral("top"), attr::Directory);
    const AttachId sub = *store.CreateAttachFolder(note, top, QStringLiteral("sub"), attr::Directory);
    const AttachId other = *store.CreateAttachFolder(note, 0, QStringLiteral("other"), attr::Directory);
    for (AttachId target : {top, sub}) {
        // Moving into `top` itself or into its child `sub` is refused for the whole request, so
        // `other` does not move either.
        const ImportResult refused = edits.move(note, {other, top}, target);
        EXPECT_FALSE(refused.status);
        EXPECT_EQ(refused.status.error().message,
                  QStringLiteral("The destination folder is a subfolder of the source folder."));
        EXPECT_TRUE(refused.ids.isEmpty());
    }
    // Nothing moved: both folders are still at the top, in their original order.
    EXPECT_EQ(childNames(0), (QStringList{"top", "other"}));
    // Moving `top` into an unrelated folder is allowed.
    const ImportResult moved = edits.move(note, {top}, other);
    ASSERT_TRUE(moved.status);
    EXPECT_EQ(childNames(other), QStringList{"top"});
}

TEST_F(AttachPanelCoreTest, CopiesCarryContentAndWholeFolders) {
    const AttachId top = *store.CreateAttachFolder(note, 0, QStringLiteral("top"), attr::Directory);
    const AttachId file = *store.AttachFile(note, top, writeFile(QStringLiteral("f.bin"), pattern(5000)));
    ASSERT_TRUE(store.SetAttachNote(file, QStringLiteral("kept?")));
    const AttachId other = addNote();

    // Into the same folder a copy gets a free name; into itself it stops at what was listed.
    ASSERT_TRUE(edits.copy({top}, note, top).status);
    // The copy of `top` inside itself holds only what `top` held before the copy; it does not
    // contain itself.
    EXPECT_EQ(childNames(top), (QStringList{"f.bin", "top"}));
    // Copied into the root (0) of another note.
    ImportResult toOther = edits.copy({top}, other, 0);
    ASSERT_TRUE(toOther.status);
    ASSERT_EQ(toOther.ids.size(), 1);
    auto copiedFiles = store.ListAttachChildren(other, toOther.ids.first());
    ASSERT_TRUE(copiedFiles);
    // The copied folder holds f.bin and the nested "top" made by the first copy.
    ASSERT_EQ(copiedFiles->size(), 2);
    // Seed 1 again, so the copied bytes must equal the original pattern.
    EXPECT_EQ(content(copiedFiles->first()), pattern(5000));
}

TEST_F(AttachPanelCoreTest, TheCurrentFolderIsRememberedPerNote) {
    const AttachId folder = *store.CreateAttachFolder(note, 0, QStringLiteral("f"), attr::Directory);
    // A note with no stored folder reads as the root, 0.
    EXPECT_EQ(*store.ReadCurrentFolder(note), 0);
    ASSERT_TRUE(store.WriteCurrentFolder(note, folder));
    EXPECT_EQ(*store.ReadCurrentFolder(note), folder);
    ASSERT_TRUE(kb.SetReadOnly(true));
    // In read-only mode the write reports success but stores nothing, as the next read shows.
    ASSERT_TRUE(store.WriteCurrentFolder(note, 0));  // quietly nothing
    EXPECT_EQ(*store.ReadCurrentFolder(note), folder);
}

TEST(AttachTransfer, RowsForUsFilesForOthersWrittenOnDemand) {
    int extractions = 0;
    // The transfer names a knowledge base path, note 7, a cut and ids 3 and 4. The lambda counts
    // how many times files are written out for other programs.
    AttachMimeData data(AttachTransfer{QStringLiteral("/k.kvr"), 7, true, {3, 4}}, [&] {
        ++extractions;
        return QStringList{QStringLiteral("/tmp/x y.txt")};
    });
    // decodeTransfer reads back the program's own item format.
    auto back = decodeTransfer(&data);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->knowledgeBase, QStringLiteral("/k.kvr"));
    EXPECT_EQ(back->note, 7);
    EXPECT_TRUE(back->cut);
    EXPECT_EQ(back->ids, (QList<AttachId>{3, 4}));
    EXPECT_EQ(extractions, 0);  // nothing written until a program asks
    EXPECT_TRUE(data.hasFormat(QString::fromLatin1(kUriListMime)));
    // The uri-list format carries the extracted local file.
    EXPECT_EQ(data.urls(), QList<QUrl>{QUrl::fromLocalFile(QStringLiteral("/tmp/x y.txt"))});
    // The copied-files format is "cut", a newline, then the percent-encoded URL, where a space
    // becomes %20.
    EXPECT_EQ(data.data(QString::fromLatin1(kCopiedFilesMime)), QByteArray("cut\nfile:///tmp/x%20y.txt"));
    // Asking for both file formats ran the extraction only once.
    EXPECT_EQ(extractions, 1);

    QMimeData damaged;
    // Two arbitrary bytes are not a valid transfer, so decoding fails.
    damaged.setData(QString::fromLatin1(kAttachItemsMime), "\x01\x02");
    EXPECT_FALSE(decodeTransfer(&damaged));
}

TEST_F(AttachPanelCoreTest, FilesOfferedByFileManagersAreFound) {
    const QString a = writeFile(QStringLiteral("a.txt"), "a");
    QMimeData uris;
    // Of an existing local file, a local path that does not exist and a remote URL, only the
    // existing local file is returned.
    uris.setUrls({QUrl::fromLocalFile(a), QUrl::fromLocalFile(dir.file(QStringLiteral("gone.txt"))),
                  QUrl(QStringLiteral("https://example.org/x"))});
    EXPECT_EQ(offeredPaths(&uris), QStringList{a});
    QMimeData gnome;
    // The copied-files format starts with a "cut" or "copy" line, followed by the encoded URLs.
    gnome.setData(QString::fromLatin1(kCopiedFilesMime), "cut\n" + QUrl::fromLocalFile(a).toEncoded());
    EXPECT_EQ(offeredPaths(&gnome), QStringList{a});
    EXPECT_TRUE(offeredAsCut(&gnome));
    // A plain uri list never counts as cut.
    EXPECT_FALSE(offeredAsCut(&uris));
}
