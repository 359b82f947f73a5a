// The rename prompt, the open confirmation and the leftover window, offscreen.

#include "attachments/AskOpenForm.h"
#include "attachments/AskRenameForm.h"
#include "attachments/DelTempFileForm.h"
#include "attachments/ImportPicker.h"
#include "common/SettingsStore.h"
#include "support/TempDir.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeView>

#include <gtest/gtest.h>

using namespace kv;

// The field starts with the proposed name, and the Rename button is on because that name differs
// from the old one.
TEST(AskRenameForm, ForbiddenCharactersVanishAndEnterFollowsTheRenameButton) {
    AskRenameForm form(QStringLiteral("a.txt"), QStringLiteral("a(2).txt"));
    auto* edit = form.findChild<QLineEdit*>();
    ASSERT_TRUE(edit);
    EXPECT_EQ(edit->text(), QStringLiteral("a(2).txt"));
    EXPECT_TRUE(form.renameEnabled());

    // Each row types into a cleared field key by key, so it is the filtering on input that is
    // checked. ':', '/', '?', '<', '>' and '|' never appear: "b:/c?.txt" shows as "bc.txt". Rename
    // stays off when the trimmed text equals the old name (" a.txt ") or is empty ("  ", or "<>|"
    // once filtered). "A.txt" turns it on, so the comparison respects case.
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

    // With the old name the button is off, so Return does not accept and result() stays Rejected.
    edit->setText(QStringLiteral("a.txt"));
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_EQ(form.result(), QDialog::Rejected);

    // Surrounding spaces still make the name differ, so Return accepts. newName then gives it back
    // trimmed.
    AskRenameForm other(QStringLiteral("a.txt"), QStringLiteral(" new.txt "));
    QTest::keyClick(other.findChild<QLineEdit*>(), Qt::Key_Return);
    EXPECT_EQ(other.result(), QDialog::Accepted);
    EXPECT_EQ(other.newName(), QStringLiteral("new.txt"));
}

// Settings go to a temporary file, so the stored answer checked below cannot come from or reach
// the user's real settings.
TEST(AskOpenForm, UntickingStopsTheQuestionEvenOnCancel) {
    test::TempDir dir;
    settings::setStoreFile(dir.file(QStringLiteral("settings.ini")));
    int shown = 0;
    // Answer the modal window from inside its event loop: untick, then Cancel.
    auto answer = [&] {
        // The zero-delay timer fires only once the modal dialog's own event loop runs, so
        // activeModalWidget is the form by then.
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
    // Cancel makes the call return false, and the out-parameter receives the unticked box.
    EXPECT_FALSE(AskOpenForm::ConfirmSaveToDisk(nullptr, &setting));
    EXPECT_FALSE(setting);
    EXPECT_EQ(shown, 1);
    // The setting is stored even though the dialog was cancelled. Default true means a missing key
    // would fail the check.
    EXPECT_FALSE(settings::ReadBool(QStringLiteral("AttachForm"), QStringLiteral("ConfirmSaveToDisk"), true));
    // No question any more: going on at once.
    EXPECT_TRUE(AskOpenForm::ConfirmSaveToDisk(nullptr));
    EXPECT_EQ(shown, 1);
    settings::setStoreFile({});
}

TEST(DelTempFileForm, ListsEachPath) {
    DelTempFileForm form(
        {QStringLiteral("/tmp/x/a.TXT"), QStringLiteral("/tmp/x/README"), QStringLiteral("/tmp/x/b.txt")});
    // The list keeps the given order and text: item 1 is the extensionless README.
    ASSERT_EQ(form.list()->count(), 3);
    EXPECT_EQ(form.list()->item(1)->text(), QStringLiteral("/tmp/x/README"));
}

TEST(ImportPicker, OffersFilesAndFoldersWithoutShortcutsAndWaitsForAChoice) {
    kv::test::TempDir dir;
    const QString root = dir.file(QStringLiteral("pick"));
    ASSERT_TRUE(QDir().mkpath(root + QStringLiteral("/sub")));
    // The ".LNK" file must not be offered, so the list should show sub, a.txt and b.txt.
    for (const char* name : {"b.txt", "a.txt", "link.LNK"}) {
        QFile file(root + u'/' + QLatin1String(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    kv::ImportPicker picker(root);
    auto* list = picker.findChild<QTreeView*>(QStringLiteral("ItemList"));
    auto* buttons = picker.findChild<QDialogButtonBox*>();
    ASSERT_TRUE(list && buttons);
    // The list fills in after construction, so the check polls for up to five seconds for the
    // three rows.
    ASSERT_TRUE(QTest::qWaitFor([&] { return list->model()->rowCount(list->rootIndex()) == 3; }, 5000));
    EXPECT_EQ(picker.currentFolder(), root);
    EXPECT_FALSE(buttons->button(QDialogButtonBox::Ok)->isEnabled());

    list->selectAll();
    EXPECT_TRUE(buttons->button(QDialogButtonBox::Ok)->isEnabled());
    // Folders come before files, and files go by name, although b.txt was created before a.txt.
    EXPECT_EQ(picker.selectedPaths(), (QStringList{root + QStringLiteral("/sub"), root + QStringLiteral("/a.txt"),
                                                   root + QStringLiteral("/b.txt")}));

    // A folder opened from the list shows its own (empty) content, nothing chosen.
    emit list->activated(list->model()->index(0, 0, list->rootIndex()));
    EXPECT_EQ(picker.currentFolder(), root + QStringLiteral("/sub"));
    EXPECT_TRUE(picker.selectedPaths().isEmpty());
    EXPECT_FALSE(buttons->button(QDialogButtonBox::Ok)->isEnabled());
}
