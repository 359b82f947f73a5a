// Editing an office document from its viewer: a private copy goes to LibreOffice, and what
// LibreOffice saves into it is shown and saved back into the attachment. The conversion to PDF
// and the program are stood in for, so that the test needs neither.

#include "ViewerFixture.h"
#include "viewers/DocumentViewers.h"
#include "viewers/OfficeViewer.h"

#include <QBuffer>
#include <QFileInfo>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>

#include <gtest/gtest.h>

using namespace kv;

namespace {

QByteArray onePagePdf() {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    QPainter painter(&writer);
    painter.drawText(QPointF(200, 400), QStringLiteral("Office page"));
    painter.end();
    return bytes;
}

class OfficeEditTest : public test::ViewerFixture {
protected:
    void SetUp() override {
        registerDocumentViewers();
        ViewerFixture::SetUp();
        OfficeViewer::setConverterForAll([this](QWidget*, const QByteArray& bytes, const QString&) {
            converted << bytes;
            return Result<QByteArray>(onePagePdf());
        });
    }
    void TearDown() override {
        OfficeViewer::setConverterForAll({});
        ViewerFixture::TearDown();
    }
    QList<QByteArray> converted;
};

}  // namespace

TEST_F(OfficeEditTest, WhatLibreOfficeSavesComesBackIntoTheAttachment) {
    if (!window->HasBuiltInViewer(QStringLiteral("letter.docx")))
        GTEST_SKIP() << "LibreOffice Writer is not installed";
    const AttachId id = attach(QStringLiteral("letter.docx"), "original");
    auto* viewer = qobject_cast<OfficeViewer*>(window->OpenInViewer(id, QStringLiteral("letter.docx"), {}));
    ASSERT_TRUE(viewer);
    ASSERT_TRUE(viewer->loaded());
    EXPECT_EQ(converted, QList<QByteArray>{"original"});
    EXPECT_FALSE(viewer->saveAction()->isEnabled());

    QString program;
    QStringList arguments;
    viewer->setLauncher([&](const QString& p, const QStringList& a) {
        program = p;
        arguments = a;
        return true;
    });
    ASSERT_TRUE(viewer->editDocument());
    const QString copy = viewer->editedCopy();
    EXPECT_EQ(arguments, QStringList{copy});
    EXPECT_EQ(QFileInfo(copy).fileName(), QStringLiteral("letter.docx"));
    EXPECT_EQ(test::readAll(copy), "original");
    // Nobody else reads the copy or its folder.
    for (const QString& path : {copy, QFileInfo(copy).path()})
        EXPECT_FALSE(QFileInfo(path).permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther))
            << path.toStdString();

    viewer->checkEditedCopy();  // nothing saved yet
    EXPECT_FALSE(viewer->saveAction()->isEnabled());
    QSaveFile saved(copy);  // written as a new file in place of the old, as LibreOffice does
    ASSERT_TRUE(saved.open(QIODevice::WriteOnly));
    saved.write("edited");
    ASSERT_TRUE(saved.commit());
    viewer->checkEditedCopy();
    EXPECT_EQ(converted.last(), "edited");
    EXPECT_TRUE(viewer->saveAction()->isEnabled());
    ASSERT_TRUE(viewer->save());
    EXPECT_EQ(*store.ReadAttachBytes(id), "edited");
    EXPECT_FALSE(viewer->saveAction()->isEnabled());

    viewer->setLauncher([](const QString&, const QStringList&) { return false; });
    EXPECT_FALSE(viewer->editDocument());
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
}
