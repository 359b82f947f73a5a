// The rename prompt, the open confirmation and the leftover window, offscreen.

#include "attachments/AskOpenForm.h"
#include "attachments/AskRenameForm.h"
#include "attachments/DelTempFileForm.h"
#include "common/SettingsStore.h"
#include "support/TempDir.h"

#include <QLineEdit>
#include <QListWidget>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

using namespace kv;

TEST(AskRenameForm, ForbiddenCharactersVanishAndEnterFollowsTheRenameButton) {
    AskRenameForm form(QStringLiteral("a.txt"), QStringLiteral("a(2).txt"));
    auto* edit = form.findChild<QLineEdit*>();
    ASSERT_TRUE(edit);
    EXPECT_EQ(edit->text(), QStringLiteral("a(2).txt"));
    EXPECT_TRUE(form.renameEnabled());

    struct Case {
        const char* typed;
        const char* shown;
        bool enabled;
    } cases[] = {{"a.txt", "a.txt", false},     {"  ", "  ", false},           {"A.txt", "A.txt", true},
                 {"b:/c?.txt", "bc.txt", true}, {" a.txt ", " a.txt ", false}, {"<>|", "", false}};
    for (const Case& c : cases) {
        edit->clear();
        QTest::keyClicks(edit, QString::fromUtf8(c.typed));
        EXPECT_EQ(edit->text(), QString::fromUtf8(c.shown)) << c.typed;
        EXPECT_EQ(form.renameEnabled(), c.enabled) << c.typed;
    }

    edit->setText(QStringLiteral("a.txt"));
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_EQ(form.result(), QDialog::Rejected);

    AskRenameForm other(QStringLiteral("a.txt"), QStringLiteral(" new.txt "));
    QTest::keyClick(other.findChild<QLineEdit*>(), Qt::Key_Return);
    EXPECT_EQ(other.result(), QDialog::Accepted);
    EXPECT_EQ(other.newName(), QStringLiteral("new.txt"));
}

TEST(AskOpenForm, UntickingStopsTheQuestionEvenOnCancel) {
    test::TempDir dir;
    settings::setStoreFile(dir.file(QStringLiteral("settings.ini")));
    int shown = 0;
    // Answer the modal window from inside its event loop: untick, then Cancel.
    auto answer = [&] {
        QTimer::singleShot(0, [&] {
            auto* form = qobject_cast<AskOpenForm*>(QApplication::activeModalWidget());
            ASSERT_TRUE(form);
            ++shown;
            form->setConfirmNextTime(false);
            form->reject();
        });
    };
    answer();
    bool setting = true;
    EXPECT_FALSE(AskOpenForm::ConfirmSaveToDisk(nullptr, &setting));
    EXPECT_FALSE(setting);
    EXPECT_EQ(shown, 1);
    EXPECT_FALSE(settings::ReadBool(QStringLiteral("AttachForm"), QStringLiteral("ConfirmSaveToDisk"), true));
    // No question any more: going on at once.
    EXPECT_TRUE(AskOpenForm::ConfirmSaveToDisk(nullptr));
    EXPECT_EQ(shown, 1);
    settings::setStoreFile({});
}

TEST(DelTempFileForm, ListsEachPath) {
    DelTempFileForm form(
        {QStringLiteral("/tmp/x/a.TXT"), QStringLiteral("/tmp/x/README"), QStringLiteral("/tmp/x/b.txt")});
    ASSERT_EQ(form.list()->count(), 3);
    EXPECT_EQ(form.list()->item(1)->text(), QStringLiteral("/tmp/x/README"));
}
