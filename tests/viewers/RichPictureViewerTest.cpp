// The picture and rich-text viewers in the file viewer window: opening attachments, turning and
// resizing pictures and saving them back in their format, editing RTF and note-format files
// and saving them in the format their name says, and following links.

#include "ViewerFixture.h"
#include "attachments/AttachStore.h"
#include "common/SettingsStore.h"
#include "editor/find/FindBar.h"
#include "editor/layout/PageFormats.h"
#include "editor/note/NoteDocument.h"
#include "editor/page/PageActions.h"
#include "editor/view/NoteEditor.h"
#include "rtf/RtfReader.h"
#include "store/DayCount.h"
#include "store/KnowledgeBase.h"
#include "support/FileBytes.h"
#include "support/NewFilePrompts.h"
#include "support/TempDir.h"
#include "tree/NodeStore.h"
#include "viewers/PictureSizeDialog.h"
#include "viewers/PictureViewer.h"
#include "viewers/RichTextViewer.h"
#include "viewers/ViewerWindow.h"

#include <QAction>
#include <QBuffer>
#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QSpinBox>
#include <QTextDocument>
#include <QtEndian>

#include <zlib.h>

#include <gtest/gtest.h>

using namespace kv;

namespace {

// Encodes the image into memory through a QBuffer, so the tests can attach picture bytes without
// writing files.
QByteArray encoded(const QImage& image, const char* format) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

// Makes a PNG claim `side` x `side` pixels, its header's checksum made right.
void claimSize(QByteArray& png, quint32 side) {
    qToBigEndian<quint32>(side, png.data() + 16);
    qToBigEndian<quint32>(side, png.data() + 20);
    // In a PNG the eight-byte signature is followed by the IHDR chunk: its length at 8, its type
    // at 12, width at 16 and height at 20. Its CRC covers the type and the 13 data bytes, so 17
    // bytes from offset 12, and the CRC is stored at 29. Recomputing it means a reader sees a
    // valid header that claims the new size.
    const uLong crc = crc32(0, reinterpret_cast<const Bytef*>(png.constData() + 12), 17);
    qToBigEndian<quint32>(quint32(crc), png.data() + 29);
}

// Every pixel depends on its position, so turns and resizes visibly move content. For example,
// pixel (10, 2) is (70, 26, 12): 10*7, 2*13 and 10+2.
QImage pattern(QSize size) {
    QImage image(size, QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
            image.setPixel(x, y, qRgb(x * 7 % 256, y * 13 % 256, (x + y) % 256));
    return image;
}

// Fixture for opening attachments in the viewer window and reading back what the store holds after
// a save.
class RichPictureViewerTest : public test::ViewerFixture {
protected:
    // Closing a changed viewer drops its changes.
    void SetUp() override {
        ViewerFixture::SetUp();
        saveAnswer = false;
    }
    // Reads a file exported to the temporary directory, so its leading bytes or RTF control words
    // can be checked.
    static QByteArray fileBytes(const QString& path) { return test::readAll(path); }
};

}  // namespace

// A JPEG attachment opens at 100 % with its own size, and nothing is saved until the picture
// changes.
TEST_F(RichPictureViewerTest, PicturesTurnResizeAndSaveInTheirFormat) {
    const QImage original = pattern({64, 48});
    const AttachId id = attach(QStringLiteral("photo.jpg"), encoded(original, "JPEG"));
    auto* viewer = qobject_cast<PictureViewer*>(window->OpenInViewer(id, QStringLiteral("photo.jpg"), {}));
    ASSERT_TRUE(viewer);
    EXPECT_EQ(viewer->zoom(), 100);
    EXPECT_EQ(viewer->picture().size(), QSize(64, 48));
    EXPECT_FALSE(viewer->saveAction()->isEnabled());

    // Turning left and back right gives the same pixels; each turn swaps the sides.
    const QImage before = viewer->picture();
    viewer->action(QStringLiteral("ActionTurnLeft"))->trigger();
    EXPECT_EQ(viewer->picture().size(), QSize(48, 64));
    viewer->action(QStringLiteral("ActionTurnRight"))->trigger();
    EXPECT_EQ(viewer->picture(), before);
    // After this third turn the picture is one net quarter turn away from the file, so there is
    // something to save.
    viewer->action(QStringLiteral("ActionTurnRight"))->trigger();
    EXPECT_TRUE(viewer->saveAction()->isEnabled());

    // Saved back as JPEG, turned; exported as JPEG whatever the name says.
    ASSERT_TRUE(viewer->save());
    const QByteArray saved = *store.ReadAttachBytes(id);
    // FF D8 is the JPEG start-of-image marker: the save keeps the attachment's format.
    EXPECT_TRUE(saved.startsWith("\xFF\xD8"));
    EXPECT_EQ(QImage::fromData(saved).size(), QSize(48, 64));
    // The .png name does not change the written format. The bytes are still JPEG.
    ASSERT_TRUE(viewer->exportTo(dir.file(QStringLiteral("copy.png"))));
    EXPECT_TRUE(fileBytes(dir.file(QStringLiteral("copy.png"))).startsWith("\xFF\xD8"));

    // Resizing takes the exact size given, here 24 x 32 for a 48 x 64 picture, with no proportion
    // rule applied.
    viewer->resizePicture({24, 32});
    EXPECT_EQ(viewer->picture().size(), QSize(24, 32));
    EXPECT_TRUE(viewer->saveAction()->isEnabled());

    viewer->zoomOut();
    EXPECT_EQ(viewer->zoom(), 67);
    // 67 % of 24 x 32 is 16.08 x 21.44, which the shown label comes out as 16 x 21.
    EXPECT_EQ(viewer->imageLabel()->size(), QSize(16, 21));
    viewer->zoomReset();
    EXPECT_EQ(viewer->zoom(), 100);
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
}

// The dialog starts from 1000 x 750, a ratio of 4:3. While proportions are kept, editing one side
// recomputes the other.
TEST_F(RichPictureViewerTest, SizeDialogKeepsProportions) {
    PictureSizeDialog dialog({1000, 750});
    dialog.widthBox()->setValue(400);
    EXPECT_EQ(dialog.heightBox()->value(), 300);
    dialog.heightBox()->setValue(150);
    // 150 * 1000 / 750 = 200.
    EXPECT_EQ(dialog.widthBox()->value(), 200);
    // With proportions off, the width changes alone and the earlier height of 150 stays.
    dialog.proportionalBox()->setChecked(false);
    dialog.widthBox()->setValue(500);
    EXPECT_EQ(dialog.chosenSize(), QSize(500, 150));
}

TEST_F(RichPictureViewerTest, BadPicturesAreRefusedWithAMessage) {
    QByteArray bomb = encoded(pattern({8, 8}), "PNG");
    // An 8 x 8 PNG made to claim 60000 x 60000 pixels is refused before any decoding.
    claimSize(bomb, 60000);
    const AttachId id = attach(QStringLiteral("bomb.png"), bomb);
    Viewer* viewer = window->OpenInViewer(id, QStringLiteral("bomb.png"), {});
    ASSERT_TRUE(viewer);
    // The viewer still opens, but it shows a LoadError label naming the file instead of a picture,
    // and nothing can be saved.
    EXPECT_FALSE(viewer->loaded());
    auto* message = viewer->findChild<QLabel*>(QStringLiteral("LoadError"));
    ASSERT_TRUE(message);
    EXPECT_TRUE(message->text().contains(QStringLiteral("bomb.png")));
    EXPECT_FALSE(viewer->saveAction()->isEnabled());

    // A GIF has no writer here: a change would be saved as PNG, and the viewer says so.
    const AttachId gif = attach(QStringLiteral("anim.gif"),
                                QByteArray::fromBase64("R0lGODlhAgACAIAAAP8AAAAA/yH5BAAAAAAALAAAAAACAAIAAAICRF4AOw=="));
    auto* picture = qobject_cast<PictureViewer*>(window->OpenInViewer(gif, QStringLiteral("anim.gif"), {}));
    ASSERT_TRUE(picture);
    ASSERT_TRUE(picture->loaded());
    picture->turn(true);
    ASSERT_TRUE(picture->save());
    // The saved bytes start with the PNG signature, not a GIF one.
    EXPECT_TRUE(store.ReadAttachBytes(gif)->startsWith("\x89PNG"));
}

TEST_F(RichPictureViewerTest, RichTextEditsSaveAsTheNameSays) {
    // Two bookmarks sit at the very start of the text. One link points to the "top" bookmark and
    // the other to a bookmark that does not exist.
    const QByteArray rtf =
        "{\\rtf1{\\fonttbl{\\f0 Arial;}}{\\*\\bkmkstart top}{\\*\\bkmkend top}\\b Title\\b0\\par "
        "{\\field{\\*\\fldinst HYPERLINK \\\\l \"top\"}{\\fldrslt back}} and "
        "{\\field{\\*\\fldinst HYPERLINK \\\\l \"nowhere\"}{\\fldrslt lost}}\\par}";
    const AttachId id = attach(QStringLiteral("letter.rtf"), rtf);
    auto* viewer = qobject_cast<RichTextViewer*>(window->OpenInViewer(id, QStringLiteral("letter.rtf"), {}));
    ASSERT_TRUE(viewer);
    QTextDocument* document = viewer->editor()->document();
    // Bookmarks leave no text, and each link shows only its field result.
    EXPECT_EQ(document->toPlainText(), QStringLiteral("Title\nback and lost"));
    EXPECT_FALSE(viewer->saveAction()->isEnabled());

    QStringList messages;
    // Messages are collected here so the failed navigation can be checked as text.
    viewer->setMessageSink([&messages](const QString& text) { messages << text; });
    // The cursor starts at the end, so a position of 0 afterwards proves the link moved it to the
    // bookmark.
    viewer->editor()->moveCursor(QTextCursor::End);
    EXPECT_TRUE(viewer->followLink(QStringLiteral("#top")));
    EXPECT_EQ(viewer->editor()->textCursor().position(), 0);
    EXPECT_FALSE(viewer->followLink(QStringLiteral("#nowhere")));
    EXPECT_EQ(messages, QStringList{QStringLiteral("Cannot navigate to \"#nowhere\"")});

    viewer->editor()->moveCursor(QTextCursor::End);
    // A single typed character is enough to enable saving.
    viewer->editor()->insertPlainText(QStringLiteral("!"));
    EXPECT_TRUE(viewer->saveAction()->isEnabled());
    ASSERT_TRUE(viewer->save());
    QTextDocument back;
    const QByteArray saved = *store.ReadAttachBytes(id);
    // The saved attachment is read back with the RTF reader, because its name ends in .rtf.
    ASSERT_TRUE(rtf::readRtf(saved, back).ok());
    EXPECT_EQ(back.toPlainText(), QStringLiteral("Title\nback and lost!"));

    // The note format: saved back as such, exported as RTF under an .rtf name.
    editor::NoteDocument stored;
    stored.bodyHtml = QStringLiteral("<html><body><p>Stored <b>note</b></p></body></html>");
    // The attachment holds a note document built with SaveNoteDocument. Its .rvf name makes the
    // viewer save it back in that format.
    const AttachId rvf = attach(QStringLiteral("page.rvf"), editor::SaveNoteDocument(stored));
    auto* noteViewer = qobject_cast<RichTextViewer*>(window->OpenInViewer(rvf, QStringLiteral("page.rvf"), {}));
    ASSERT_TRUE(noteViewer);
    EXPECT_EQ(noteViewer->editor()->toPlainText(), QStringLiteral("Stored note"));
    noteViewer->editor()->moveCursor(QTextCursor::End);
    noteViewer->editor()->insertPlainText(QStringLiteral(" kept"));
    ASSERT_TRUE(noteViewer->save());
    const Result<editor::NoteDocument> reloaded = editor::LoadNoteDocument(*store.ReadAttachBytes(rvf));
    ASSERT_TRUE(reloaded.ok());
    EXPECT_TRUE(reloaded->bodyHtml.contains(QStringLiteral("kept")));
    // An export under an .rtf name writes RTF, and the RTF reader can read it.
    ASSERT_TRUE(noteViewer->exportTo(dir.file(QStringLiteral("copy.rtf"))));
    QTextDocument exported;
    ASSERT_TRUE(rtf::readRtf(fileBytes(dir.file(QStringLiteral("copy.rtf"))), exported).ok());
    EXPECT_EQ(exported.toPlainText(), QStringLiteral("Stored note kept"));

    // A damaged file shows a message instead of a document.
    const AttachId bad = attach(QStringLiteral("bad.rvf"), "KVNT garbage");
    Viewer* damaged = window->OpenInViewer(bad, QStringLiteral("bad.rvf"), {});
    ASSERT_TRUE(damaged);
    EXPECT_FALSE(damaged->loaded());
    // Any error collected in the fixture's errors list fails the test, and all of them are printed
    // one per line.
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
}

TEST_F(RichPictureViewerTest, RichTextShowsPagesAndWritesThePageSetUpBack) {
    // A file with a page of its own (US Letter, 1 inch margins) and one without.
    const AttachId letter = attach(QStringLiteral("letter.rtf"),
                                   "{\\rtf1\\paperw12240\\paperh15840\\margl1440\\margr1440\\margt1440\\margb1440"
                                   " Dear reader, find the needle here.\\par}");
    auto* viewer = qobject_cast<RichTextViewer*>(window->OpenInViewer(letter, QStringLiteral("letter.rtf"), {}));
    ASSERT_TRUE(viewer);
    // A file with page size words opens in page view at 100 %.
    EXPECT_EQ(viewer->pages()->viewMode(), editor::ViewMode::Pages);
    EXPECT_EQ(viewer->pages()->zoomPercent(), 100);
    EXPECT_EQ(editor::PageFormatName(viewer->pageLayout().pageFormat), QStringLiteral("Letter"));
    // The RTF margins are in twips: 1440 twips is one inch, or 25.4 mm.
    EXPECT_NEAR(viewer->pageLayout().marginLeft, 25.4, 0.01);
    QStringList menus;
    for (QMenu* menu : viewer->menus())
        menus << menu->objectName();
    // The first menu is skipped. The five after it must come in this order.
    EXPECT_EQ(menus.mid(1, 5),
              (QStringList{QStringLiteral("EditMenu"), QStringLiteral("InsertMenu"), QStringLiteral("FormatMenu"),
                           QStringLiteral("ParagraphMenu"), QStringLiteral("TableMenu")}));
    // Finding the word selects it in the editor.
    EXPECT_TRUE(viewer->findBar()->findDown(QStringLiteral("needle"), {}));
    EXPECT_EQ(viewer->editor()->textCursor().selectedText(), QStringLiteral("needle"));

    // Unchanged, the file's page goes back as it came; a new page set-up is written and undone.
    ASSERT_TRUE(viewer->exportTo(dir.file(QStringLiteral("same.rtf"))));
    EXPECT_TRUE(fileBytes(dir.file(QStringLiteral("same.rtf"))).contains("\\paperw12240"));
    editor::PageLayout a5 = viewer->pageLayout();
    // Looks up A5 by name among the page formats. The other fields of the layout, such as the top
    // margin, stay as they were.
    for (int i = 1; i < editor::kPageFormatCount; ++i)
        if (editor::PageFormatName(i) == QStringLiteral("A5"))
            a5.pageFormat = i;
    a5.marginLeft = 15;
    viewer->pages()->setPageLayout(a5);
    EXPECT_TRUE(viewer->saveAction()->isEnabled());
    ASSERT_TRUE(viewer->save());
    const QByteArray saved = *store.ReadAttachBytes(letter);
    // A5 is 148 mm wide, and 148 * 1440 / 25.4 is about 8390.6, so either rounding of it is
    // accepted.
    EXPECT_TRUE(saved.contains("\\paperw8391") || saved.contains("\\paperw8392")) << saved.left(200).constData();
    // 15 mm is 15 * 1440 / 25.4, about 850.4 twips, written as 850.
    EXPECT_TRUE(saved.contains("\\margl850")) << saved.left(200).constData();
    // The page set-up change is undoable in the editor like a text edit, and undoing it restores
    // Letter.
    viewer->editor()->undo();
    EXPECT_EQ(editor::PageFormatName(viewer->pageLayout().pageFormat), QStringLiteral("Letter"));

    // Without a page of its own: A4 with 10 mm margins, and none written back unless changed.
    const AttachId plain = attach(QStringLiteral("plain.rtf"), "{\\rtf1 Plain.\\par}");
    auto* plainViewer = qobject_cast<RichTextViewer*>(window->OpenInViewer(plain, QStringLiteral("plain.rtf"), {}));
    ASSERT_TRUE(plainViewer);
    // A file with no page of its own gets the default format with 10 mm margins.
    EXPECT_EQ(plainViewer->pageLayout().pageFormat, editor::kDefaultPageFormat);
    EXPECT_DOUBLE_EQ(plainViewer->pageLayout().marginTop, 10);
    ASSERT_TRUE(plainViewer->exportTo(dir.file(QStringLiteral("plain.rtf"))));
    // When the layout is unchanged, no page size is invented on export.
    EXPECT_FALSE(fileBytes(dir.file(QStringLiteral("plain.rtf"))).contains("\\paperw"));
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
}

TEST_F(RichPictureViewerTest, NoteFormatPicturesLoadFromTheAttachments) {
    QImage dot(6, 4, QImage::Format_RGB32);
    dot.fill(Qt::red);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    dot.save(&buffer, "PNG");
    const AttachId picture = attach(QStringLiteral("dot.png"), png);
    // The image source names the attachment by its id, in the form Attach:\<id>.png.
    const QString name = QStringLiteral("Attach:\\%1.png").arg(picture);
    editor::NoteDocument stored;
    stored.bodyHtml = QStringLiteral("<html><body><p>See <img src=\"%1\" /></p></body></html>").arg(name);
    const AttachId rvf = attach(QStringLiteral("pictured.rvf"), editor::SaveNoteDocument(stored));
    auto* viewer = qobject_cast<RichTextViewer*>(window->OpenInViewer(rvf, QStringLiteral("pictured.rvf"), {}));
    ASSERT_TRUE(viewer);
    // The document holds the attachment decoded as an image resource under the same URL, at its 6
    // x 4 size.
    const QVariant shown = viewer->editor()->document()->resource(QTextDocument::ImageResource, QUrl(name));
    EXPECT_EQ(qvariant_cast<QImage>(shown).size(), QSize(6, 4));
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
}
