// Writing attachments to disk: folder trees round-trip, stored names can never leave the chosen
// folder, and thumbnails follow their size rule.

#include "AttachFixture.h"

#include "attachments/LanczosResampler.h"
#include "attachments/PictureLinks.h"
#include "attachments/Thumbnail.h"
#include "support/StoreAccess.h"

#include <QBuffer>
#include <QDirIterator>
#include <QPainter>

using namespace kv;
using namespace kv::test;

using AttachDiskTest = AttachFixture;

namespace {

// Encodes a uniformly filled ARGB32 picture as PNG in memory.
QByteArray png(QSize size, const QColor& color) {
    QImage image(size, QImage::Format_ARGB32);
    image.fill(color);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Every file below `root`, relative, with its bytes.
QMap<QString, QByteArray> treeOf(const QString& root) {
    QMap<QString, QByteArray> files;
    // Hidden files are included, so written names that begin with a dot, such as .._.._up(2), are
    // counted.
    QDirIterator it(root, QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile file(path);
        file.open(QIODevice::ReadOnly);
        files.insert(QDir(root).relativeFilePath(path), file.readAll());
    }
    return files;
}

}  // namespace

TEST_F(AttachDiskTest, FolderTreeRoundTripsWithTimes) {
    // With 4096-byte pieces, the 20000-byte b.bin takes 5 pieces (20000 / 4096 = 4.88, rounded
    // up).
    store.setPieceBytes(4096);  // some files span several pieces
    writeFile(QStringLiteral("in/Tree/a.txt"), "alpha");
    writeFile(QStringLiteral("in/Tree/empty.bin"), QByteArray());
    writeFile(QStringLiteral("in/Tree/sub/deeper/b.bin"), pattern(20000));
    writeFile(QStringLiteral("in/Tree/sub/c d (1).txt"), "spaces");
    const QString tree = dir.file(QStringLiteral("in/Tree"));
    // Stamped on a.txt to check that the modification time survives the round trip.
    const QDateTime stamp(QDate(2020, 1, 2), QTime(3, 4, 5), Qt::LocalTime);
    {
        QFile file(tree + QStringLiteral("/a.txt"));
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        file.setFileTime(stamp, QFileDevice::FileModificationTime);
    }
    // The import yields one id for Tree, and saving that id writes the whole branch.
    ImportResult imported = store.ImportPaths(note, 0, {tree});
    ASSERT_TRUE(imported.status);

    const QString out = dir.file(QStringLiteral("out"));
    ASSERT_TRUE(store.SaveAttachmentsToFolder(imported.ids, out));
    EXPECT_EQ(treeOf(out + QStringLiteral("/Tree")), treeOf(tree));
    EXPECT_EQ(QFileInfo(out + QStringLiteral("/Tree/a.txt")).lastModified(), stamp);

    // Saving again: the folder exists, one question; a confirmed existing name is reused and the
    // files in it clash one by one (here: replaced under the confirmed names).
    prompt.answers = QStringList{QStringLiteral("Tree")};
    prompt.takeProposal = false;
    const QList<AttachId> ids = imported.ids;
    Status again = store.SaveAttachmentsToFolder(ids, out);
    // The question names the existing folder and proposes Tree(2). The answer "Tree" reuses the
    // existing folder.
    EXPECT_EQ(prompt.asked.value(0), qMakePair(QStringLiteral("Tree"), QStringLiteral("Tree(2)")));
    EXPECT_EQ(again.error().code, Cancelled);  // the first file clash was cancelled
}

TEST_F(AttachDiskTest, StoredNamesNeverEscapeTheChosenFolder) {
    const QString bytesPath = writeFile(QStringLiteral("x"), "payload");
    // Each name is written straight into the table after attaching, so the save sees it exactly as
    // listed, both at the top level and inside the folder.
    const QStringList evil{QStringLiteral("../escaped.txt"),
                           QStringLiteral("/tmp/absolute.txt"),
                           QStringLiteral(".."),
                           QStringLiteral("."),
                           QStringLiteral("a/../../b.txt"),
                           QStringLiteral("..\\win.txt")};
    QList<AttachId> ids;
    auto folder = store.CreateAttachFolder(note, 0, QStringLiteral("../../up"), 0);
    ASSERT_TRUE(folder);
    ids << *folder;
    for (const QString& name : evil) {
        auto id = store.AttachFile(note, 0, bytesPath);
        ASSERT_TRUE(id);
        ASSERT_TRUE(kv::test::database(kb).run("UPDATE ATTACH SET NAME = ?1 WHERE ID = ?2", name, *id));
        ids << *id;
        auto inner = store.AttachFile(note, *folder, bytesPath);
        ASSERT_TRUE(inner);
        ASSERT_TRUE(kv::test::database(kb).run("UPDATE ATTACH SET NAME = ?1 WHERE ID = ?2", name, *inner));
    }
    // A link inside the target that points outside must not be followed either.
    const QString outside = dir.file(QStringLiteral("outside"));
    QDir().mkpath(outside);
    const QString target = dir.file(QStringLiteral("deep/target"));
    QDir().mkpath(target);
    // The links carry the names the sanitised entries would take and point outside. Writing
    // through either of them would land in `outside`.
    ASSERT_TRUE(QFile::link(outside, target + QStringLiteral("/.._.._up")));
    ASSERT_TRUE(QFile::link(outside + QStringLiteral("/linked.txt"), target + QStringLiteral("/.._escaped.txt")));

    // Clashes with the links take the proposed name, which is how the folder ends up as
    // .._.._up(2).
    prompt.takeProposal = true;
    ASSERT_TRUE(store.SaveAttachmentsToFolder(ids, target));
    EXPECT_TRUE(QDir(outside).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
    EXPECT_FALSE(QFileInfo::exists(dir.file(QStringLiteral("deep/escaped.txt"))));
    EXPECT_FALSE(QFileInfo::exists(QStringLiteral("/tmp/absolute.txt")));
    const auto written = treeOf(target);
    // Separators become '_': "/tmp/absolute.txt" becomes "_tmp_absolute.txt", ".." becomes "_..",
    // and "a/../../b.txt" becomes "a_.._.._b.txt".
    EXPECT_TRUE(written.contains(QStringLiteral("_tmp_absolute.txt")));
    EXPECT_TRUE(written.contains(QStringLiteral("_..")));
    EXPECT_TRUE(written.contains(QStringLiteral(".._.._up(2)/a_.._.._b.txt")));
    // Whatever names came out, every written file must hold the same payload.
    for (const QByteArray& bytes : written)
        EXPECT_EQ(bytes, QByteArray("payload"));
}

TEST(Thumbnails, SizeRuleAndTransparencyAndBmpForm) {
    struct Case {
        QSize in, out;
    } cases[] = {{{200, 100}, {96, 48}}, {{100, 300}, {32, 96}}, {{96, 96}, {96, 96}}, {{50, 20}, {50, 20}},
                 {{97, 96}, {96, 95}},   {{1000, 1}, {96, 1}},   {{192, 97}, {96, 48}}};  // 48.5 rounds to even
    // Fits within 96×96, keeping the aspect ratio and never enlarging. 200×100 scales by 0.48 to
    // 96×48, 97×96 gives 96×95.01, so 95, and 1000×1 keeps a height of 1.
    for (const Case& c : cases)
        EXPECT_EQ(ThumbnailSize(c.in, {96, 96}), c.out) << c.in.width() << "x" << c.in.height();

    // A fully transparent picture comes out white, so transparency is laid over white.
    auto thumb = MakeThumbnail(png({200, 100}, QColor(0, 0, 0, 0)), 96, 96);
    ASSERT_TRUE(thumb);
    EXPECT_EQ(thumb->size(), QSize(96, 48));
    EXPECT_EQ(thumb->pixelColor(10, 10), QColor(Qt::white));
    EXPECT_FALSE(MakeThumbnail("no picture", 96, 96));

    // A 54-byte header, 24 bits per pixel at offset 28, and 48 rows of 96 × 3 = 288 bytes, a
    // multiple of 4, so there is no row padding: 13,878 bytes in all.
    const QByteArray bmp = EncodeBmp24(*thumb);
    EXPECT_TRUE(bmp.startsWith("BM"));
    EXPECT_EQ(quint8(bmp[28]), 24);
    EXPECT_EQ(bmp.size(), 54 + 48 * (96 * 3));
    QImage decoded = QImage::fromData(bmp, "BMP");
    EXPECT_EQ(decoded.size(), QSize(96, 48));
}

TEST(Thumbnails, LanczosKeepsFlatColoursAndEdges) {
    QImage flat(300, 200, QImage::Format_RGB888);
    flat.fill(QColor(10, 200, 30));
    // Scaling a single colour must reproduce it exactly at the corners and the middle.
    const QImage small = LanczosResample(flat, {96, 64});
    for (QPoint p : {QPoint(0, 0), QPoint(95, 63), QPoint(40, 30)})
        EXPECT_EQ(small.pixelColor(p), QColor(10, 200, 30));

    // Left half black, right half white: the result keeps the halves and only rings near the edge.
    QImage halves(400, 100, QImage::Format_RGB888);
    halves.fill(Qt::white);
    QPainter(&halves).fillRect(0, 0, 200, 100, Qt::black);
    // At 400 → 96, x = 10 falls deep in the black half and x = 85 deep in the white half. Gray
    // below 5 and above 250 leaves room only for slight ringing.
    const QImage scaled = LanczosResample(halves, {96, 24});
    EXPECT_LT(qGray(scaled.pixel(10, 12)), 5);
    EXPECT_GT(qGray(scaled.pixel(85, 12)), 250);
}

TEST_F(AttachDiskTest, PicturesGetTheirThumbnailWhenStored) {
    const QString picture = writeFile(QStringLiteral("wide.PNG"), png({200, 100}, Qt::red));
    const QString notPicture = writeFile(QStringLiteral("wide.txt"), png({200, 100}, Qt::red));
    // Identical PNG bytes: the .PNG name gets a thumbnail and the .txt name does not, so the file
    // name decides, regardless of letter case.
    auto id = store.AttachFile(note, 0, picture);
    auto other = store.AttachFile(note, 0, notPicture);
    ASSERT_TRUE(id && other);
    QByteArray thumb;
    ASSERT_TRUE(store.GetAttach(*id, &thumb));
    EXPECT_EQ(QImage::fromData(thumb, "BMP").size(), QSize(96, 48));
    ASSERT_TRUE(store.GetAttach(*other, &thumb));
    EXPECT_TRUE(thumb.isEmpty());
}

TEST_F(AttachDiskTest, PictureLinksNameAttachmentsAndDiskFiles) {
    const QByteArray bytes = png({30, 20}, Qt::blue);
    auto id = store.AttachFile(note, 0, writeFile(QStringLiteral("p.png"), bytes));
    ASSERT_TRUE(id);
    // An attachment link has the form Attach:\<id>.png. An unknown id or a web address yields a
    // null image, while a disk path loads the file.
    const QString link = QStringLiteral("Attach:\\%1.png").arg(*id);
    EXPECT_EQ(AttachIdFromLink(link), *id);
    EXPECT_EQ(LoadPictureFromLink(store, link).size(), QSize(30, 20));
    EXPECT_TRUE(LoadPictureFromLink(store, QStringLiteral("Attach:\\999999.png")).isNull());
    const QString disk = writeFile(QStringLiteral("d.png"), bytes);
    EXPECT_EQ(LoadPictureFromLink(store, disk).size(), QSize(30, 20));
    EXPECT_TRUE(LoadPictureFromLink(store, QStringLiteral("https://example.invalid/x.png")).isNull());
}
