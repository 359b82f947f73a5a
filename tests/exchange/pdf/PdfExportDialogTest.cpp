// The PDF export dialog: start values, the password pairs that hold Start back, and what the
// extended settings switch off.

#include "common/SettingsStore.h"
#include "exchange/PdfExportDialog.h"
#include "support/TempDir.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

using namespace kv;
using namespace kv::exchange;

namespace {

// Each test points the settings store at a file in its own temporary directory and clears it
// afterwards, so extended settings saved by one test are seen only inside that test.
class PdfDialog : public ::testing::Test {
protected:
    void SetUp() override { settings::setStoreFile(dir.file(QStringLiteral("settings.ini"))); }
    void TearDown() override { settings::setStoreFile({}); }
    test::TempDir dir;
};

TEST_F(PdfDialog, StartsWithTheTargetNameAsTitleKeywordsAndSubject) {
    // Title, keywords and subject all start as the target file's base name without folder or
    // suffix: /some/where/My Notes.pdf gives My Notes.
    PdfExportDialog dialog(QStringLiteral("/some/where/My Notes.pdf"), nullptr);
    EXPECT_EQ(dialog.field("TitleEdit")->text(), QStringLiteral("My Notes"));
    EXPECT_EQ(dialog.field("KeywordsEdit")->text(), QStringLiteral("My Notes"));
    EXPECT_EQ(dialog.field("SubjectEdit")->text(), QStringLiteral("My Notes"));
    EXPECT_EQ(dialog.field("ProducerEdit")->text(), QStringLiteral("Kelvora"));
    EXPECT_EQ(dialog.field("AuthorEdit")->text(), PdfExportDialog::userName());
    // userName() must not be empty, so the author check above cannot pass by comparing two empty
    // strings.
    EXPECT_FALSE(PdfExportDialog::userName().isEmpty());
    for (const char* name : {"UserPassEdit1", "UserPassEdit2", "OwnerPassEdit1", "OwnerPassEdit2"}) {
        EXPECT_TRUE(dialog.field(name)->text().isEmpty()) << name;
        EXPECT_EQ(dialog.field(name)->echoMode(), QLineEdit::Password) << name;
    }
    EXPECT_FALSE(dialog.findChild<QCheckBox*>(QStringLiteral("ChkBxIncAttach"))->isChecked());
    EXPECT_EQ(dialog.findChild<QGroupBox*>(QStringLiteral("UserGroupBox"))->title(), QStringLiteral(" User password "));
    EXPECT_TRUE(dialog.startButton()->isEnabled());
}

TEST_F(PdfDialog, StartWaitsUntilBothPasswordPairsMatch) {
    // Start is enabled only when each filled password has an equal confirmation: a lone first
    // entry, a different second entry or a case difference such as a/A holds it back, while an
    // empty pair does not.
    struct Case {
        const char *user1, *user2, *owner1, *owner2;
        bool enabled;
    } cases[] = {
        {"a", "", "", "", false}, {"a", "b", "", "", false},  {"a", "a", "", "", true},    {"", "", "o", "x", false},
        {"", "", "o", "o", true}, {"a", "a", "o", "o", true}, {"a", "A", "o", "o", false},
    };
    PdfExportDialog dialog(QStringLiteral("x.pdf"), nullptr);
    for (const Case& c : cases) {
        dialog.field("UserPassEdit1")->setText(QLatin1String(c.user1));
        dialog.field("UserPassEdit2")->setText(QLatin1String(c.user2));
        dialog.field("OwnerPassEdit1")->setText(QLatin1String(c.owner1));
        dialog.field("OwnerPassEdit2")->setText(QLatin1String(c.owner2));
        EXPECT_EQ(dialog.startButton()->isEnabled(), c.enabled)
            << c.user1 << "/" << c.user2 << " " << c.owner1 << "/" << c.owner2;
    }
    // The last case leaves a/A in the user fields with Start disabled, yet options() still reports
    // a, the text of the first field.
    const PdfExportOptions options = dialog.options();
    EXPECT_EQ(options.userPassword, QStringLiteral("a"));
    EXPECT_EQ(options.ownerPassword, QStringLiteral("o"));
}

TEST_F(PdfDialog, PdfADropsPasswordsAndAttachmentsAndIsRemembered) {
    {
        PdfExportDialog dialog(QStringLiteral("x.pdf"), nullptr);
        dialog.field("UserPassEdit1")->setText(QStringLiteral("p"));
        dialog.field("UserPassEdit2")->setText(QStringLiteral("p"));
        dialog.findChild<QCheckBox*>(QStringLiteral("ChkBxIncAttach"))->setChecked(true);
        // The three flags read back below as PDF/A on, open off and thumbnails on.
        dialog.setExtendedSettings({true, false, true});
        // Saving writes the flags to the settings file, so the second dialog below, built after
        // this one is destroyed, starts with them.
        dialog.extendedSettings().save();
        EXPECT_FALSE(dialog.findChild<QGroupBox*>(QStringLiteral("UserGroupBox"))->isEnabled());
        EXPECT_FALSE(dialog.findChild<QCheckBox*>(QStringLiteral("ChkBxIncAttach"))->isEnabled());
        const PdfExportOptions options = dialog.options();
        EXPECT_TRUE(options.pdfA);
        // PDF/A clears the password and the attachments choice even though both were set before it
        // was switched on.
        EXPECT_TRUE(options.userPassword.isEmpty());
        EXPECT_FALSE(options.includeAttachments);
    }
    PdfExportDialog again(QStringLiteral("x.pdf"), nullptr);
    EXPECT_TRUE(again.extendedSettings().pdfA);
    PdfExtendedSettingsDialog extended(again.extendedSettings(), nullptr);
    EXPECT_TRUE(extended.pdfABox()->isChecked());
    EXPECT_FALSE(extended.openBox()->isChecked());
    EXPECT_TRUE(extended.thumbnailsBox()->isChecked());
    // thumbnails in options() comes from the remembered extended settings; nothing was set on this
    // dialog.
    EXPECT_TRUE(again.options().thumbnails);
}

}  // namespace
