/*
 * Drives the shell dialogs as real widgets: the new-password dialog's enabling rules and cipher
 * warning, the password prompt's recent-file menu and outcomes, the progress form's figures and
 * one-at-a-time rule, the start window's recent list and stored check boxes, and the repair
 * report's display and saving. Each modal run() is driven by a zero-delay single-shot timer queued
 * just before it; the timer fires once run starts its event loop and then types or clicks. Tests
 * that write settings point the store at a temporary file and reset it at the end.
 */
#include "app/StartWindow.h"
#include "common/SettingsStore.h"
#include "store/NewPasswordDialog.h"
#include "store/PasswordPrompt.h"
#include "store/ProgressForm.h"
#include "store/RepairReportDialog.h"
#include "support/TempDir.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace kv;

TEST(NewPasswordDialog, EnablingRules) {
    NewPasswordDialog dialog;
    dialog.show();
    // Opens with "No password": fields and cipher disabled, OK enabled.
    EXPECT_TRUE(dialog.noPasswordBox()->isChecked());
    EXPECT_FALSE(dialog.passwordField()->isEnabled());
    EXPECT_FALSE(dialog.cipherList()->isEnabled());
    EXPECT_TRUE(dialog.okButton()->isEnabled());
    // Eight ciphers are offered, with Rijndael 256 preselected.
    EXPECT_EQ(dialog.cipherList()->count(), 8);
    EXPECT_EQ(dialog.cipherList()->currentText(), QStringLiteral("Rijndael 256"));
    EXPECT_TRUE(dialog.choice().password.isEmpty());

    // A click on the disabled password field unchecks "No password".
    const QPoint inField = dialog.passwordField()->geometry().center();
    // A disabled widget receives no mouse events, so the click goes to the dialog at the field's
    // centre, mapped from the field's parent into dialog coordinates.
    QTest::mouseClick(&dialog, Qt::LeftButton, {}, dialog.passwordField()->parentWidget()->mapTo(&dialog, inField));
    EXPECT_FALSE(dialog.noPasswordBox()->isChecked());
    EXPECT_TRUE(dialog.passwordField()->isEnabled());
    EXPECT_TRUE(dialog.repeatField()->isEnabled());
    EXPECT_TRUE(dialog.cipherList()->isEnabled());

    // OK waits for two equal, non-empty entries.
    EXPECT_FALSE(dialog.okButton()->isEnabled());
    dialog.passwordField()->setText(QStringLiteral("secret"));
    EXPECT_FALSE(dialog.okButton()->isEnabled());
    // The comparison is case-sensitive, so "secreT" keeps OK disabled.
    dialog.repeatField()->setText(QStringLiteral("secreT"));
    EXPECT_FALSE(dialog.okButton()->isEnabled());
    dialog.repeatField()->setText(QStringLiteral("secret"));
    EXPECT_TRUE(dialog.okButton()->isEnabled());
    dialog.cipherList()->setCurrentIndex(2);
    EXPECT_EQ(dialog.choice().password, QStringLiteral("secret"));
    // List index 2 yields cipher code 3.
    EXPECT_EQ(dialog.choice().cipherCode, 3);  // DES Triple

    // Checking "No password" again drops the password from the result.
    dialog.noPasswordBox()->setChecked(true);
    EXPECT_TRUE(dialog.okButton()->isEnabled());
    EXPECT_TRUE(dialog.choice().password.isEmpty());
}

TEST(PasswordPrompt, OkFollowsTheFieldAndEnterPressesIt) {
    test::TempDir dir;
    const QString existing = dir.file(QStringLiteral("there.kvr"));
    // Opening for writing creates an empty file, so this recent entry exists.
    QFile(existing).open(QIODevice::WriteOnly);
    const QStringList recent = {existing, dir.file(QStringLiteral("gone.kvr")), QStringLiteral("\\\\server\\kb.kvr")};

    PasswordPrompt prompt(dir.file(QStringLiteral("locked.kvr")), recent);
    EXPECT_FALSE(prompt.okButton()->isEnabled());
    // The menu lists the recent files newest first; a missing file is disabled, a network path not.
    const QList<QAction*> items = prompt.otherFileButton()->menu()->actions();
    ASSERT_EQ(items.size(), 3);
    // Newest first is the reverse of the given list, so the network path comes first and stays
    // enabled although it is never checked on disk.
    EXPECT_EQ(items[0]->text(), recent[2]);
    EXPECT_TRUE(items[0]->isEnabled());
    EXPECT_FALSE(items[1]->isEnabled());
    EXPECT_TRUE(items[2]->isEnabled());

    // Enter with an empty field means Cancel.
    QTimer::singleShot(0, &prompt, [&] { QTest::keyClick(prompt.passwordField(), Qt::Key_Return); });
    EXPECT_EQ(prompt.run(), PasswordPrompt::Outcome::Cancelled);

    QTimer::singleShot(0, &prompt, [&] {
        QTest::keyClicks(prompt.passwordField(), QStringLiteral("pw"));
        EXPECT_TRUE(prompt.okButton()->isEnabled());
        QTest::keyClick(prompt.passwordField(), Qt::Key_Return);
    });
    EXPECT_EQ(prompt.run(), PasswordPrompt::Outcome::Password);
    EXPECT_EQ(prompt.password(), QStringLiteral("pw"));

    // items[2] is the oldest entry, the existing file; triggering it ends run() with that path.
    QTimer::singleShot(0, &prompt, [&] { items[2]->trigger(); });
    EXPECT_EQ(prompt.run(), PasswordPrompt::Outcome::OpenOtherFile);
    EXPECT_EQ(prompt.otherPath(), existing);
}

TEST(ProgressForm, FiguresStepsMarqueeAndCancel) {
    QWidget owner;
    owner.show();
    // create hands back an owning pointer, or nothing while another form is shown.
    auto form = ProgressForm::create(&owner, QStringLiteral("Optimize"));
    ASSERT_TRUE(form);
    EXPECT_TRUE(ProgressForm::isShown());
    // Only one at a time.
    EXPECT_FALSE(ProgressForm::create(&owner, QStringLiteral("Repair")));

    form->startItem(QStringLiteral("/tmp/some/where/kb.kvr"));
    // A fixed elapsed time of 10 s makes the remaining-time text predictable.
    form->setElapsedOverride(10'000);
    form->setMaximum(100);
    form->setPosition(0);
    EXPECT_EQ(form->percentText(), QStringLiteral("0%"));
    EXPECT_TRUE(form->remainingText().startsWith(QStringLiteral("00")));
    EXPECT_FALSE(form->overallVisible());
    form->setPosition(25);
    EXPECT_EQ(form->percentText(), QStringLiteral("25%"));
    // At 25 % after 10 s, the last two characters are the seconds: 30 s to go plus 1.
    EXPECT_EQ(form->remainingText().right(2), QStringLiteral("31"));  // 30 s + 1 s
    form->setPosition(100);
    EXPECT_EQ(form->percentText(), QStringLiteral("100%"));
    EXPECT_EQ(form->remainingText().right(2), QStringLiteral("00"));

    // The overall figure appears only once a step count is set.
    form->setSteps(3);
    EXPECT_TRUE(form->overallVisible());
    form->setStep(2);
    form->setPosition(50);
    // Three steps, step 2 at 50 %: round(33.33 + 16.67) = 50.
    EXPECT_EQ(form->overallPercentText(), QStringLiteral("50%"));

    form->setMarquee(true);
    form->setMarquee(false);
    // Turning marquee mode off brings the percent back to its last value.
    EXPECT_EQ(form->percentText(), QStringLiteral("50%"));

    EXPECT_FALSE(form->isCancelled());
    QTest::mouseClick(form->cancelButton(), Qt::LeftButton);
    EXPECT_TRUE(form->isCancelled());
    // A new item clears the flag.
    form->startItem(QStringLiteral("next"));
    EXPECT_FALSE(form->isCancelled());

    // Destroying the form frees the slot, so a new one can be created.
    form.reset();
    EXPECT_FALSE(ProgressForm::isShown());
    EXPECT_TRUE(ProgressForm::create(&owner, QStringLiteral("Again")));
}

TEST(StartWindow, ListsAvailableRecentFilesNewestFirst) {
    test::TempDir dir;
    settings::setStoreFile(dir.file(QStringLiteral("settings.ini")));
    const QString a = dir.file(QStringLiteral("a.kvr"));
    const QString b = dir.file(QStringLiteral("b.kvr"));
    QFile(a).open(QIODevice::WriteOnly);
    QFile(b).open(QIODevice::WriteOnly);
    {
        // The missing file is left out, and the list is reversed so the last given path, b, comes
        // first.
        StartWindow window({a, dir.file(QStringLiteral("missing.kvr")), b}, false);
        ASSERT_EQ(window.recentList()->count(), 2);
        EXPECT_EQ(window.recentList()->item(0)->data(Qt::UserRole).toString(), b);
        EXPECT_EQ(window.recentList()->item(1)->data(Qt::UserRole).toString(), a);
        // Clicking "Automatically load last file" opens the newest entry.
        QTimer::singleShot(0, &window, [&] { window.autoLoadBox()->click(); });
        EXPECT_EQ(window.run(), StartWindow::Choice::OpenPath);
        EXPECT_EQ(window.chosenPath(), b);
    }
    // Closing stored the check box.
    EXPECT_FALSE(settings::ReadBool(QStringLiteral("Settings"), QStringLiteral("AutoLoad"), true));
    {
        // Unchecking "Show start window" turns it off and closes at once.
        StartWindow window({}, false);
        // Unchecking this box ends run() with no choice and stores the setting as false.
        QTimer::singleShot(0, &window, [&] { window.showStartBox()->click(); });
        EXPECT_EQ(window.run(), StartWindow::Choice::Nothing);
    }
    EXPECT_FALSE(settings::ReadBool(QStringLiteral("Settings"), QStringLiteral("StartDlg"), true));
    settings::setStoreFile({});
}

TEST(NewPasswordDialog, OldCiphersAreMarkedWeak) {
    NewPasswordDialog dialog;
    dialog.show();
    // With no password there is no cipher, so no warning is shown.
    EXPECT_FALSE(dialog.cipherWarning()->isVisible()) << "no password, no cipher";
    dialog.noPasswordBox()->setChecked(false);
    const struct {
        const char* name;
        bool weak;
    } ciphers[] = {{"Rijndael 256", false}, {"DES Single", true},   {"DES Triple", true},
                   {"Blowfish", true},      {"Twofish 256", false}, {"Rijndael 128", false}};
    for (const auto& c : ciphers) {
        // Each cipher is selected by its shown name, and the warning is compared with the weak
        // flag.
        dialog.cipherList()->setCurrentIndex(dialog.cipherList()->findText(QString::fromLatin1(c.name)));
        EXPECT_EQ(dialog.cipherWarning()->isVisible(), c.weak) << c.name;
    }
    // The warning text names AES-256.
    EXPECT_TRUE(dialog.cipherWarning()->text().contains(QStringLiteral("AES-256")));
}

TEST(StartWindow, TheTwoWaysOutSayWhatTheyDo) {
    test::TempDir dir;
    settings::setStoreFile(dir.file(QStringLiteral("settings.ini")));
    {
        StartWindow window({}, false);
        // The buttons are found by object name, so renaming them would break this lookup.
        auto* close = window.findChild<QPushButton*>(QStringLiteral("BtnClose"));
        auto* cancel = window.findChild<QPushButton*>(QStringLiteral("BtnCancel"));
        ASSERT_TRUE(close && cancel);
        EXPECT_EQ(close->text(), QStringLiteral("Exit"));
        EXPECT_EQ(close->toolTip(), QStringLiteral("Exits the program."));
        EXPECT_EQ(cancel->toolTip(), QStringLiteral("Closes this window."));
    }
    settings::setStoreFile({});
}

TEST(RepairReportDialog, ShowsTheReportAndSavesItPrivatelyAsUtf8) {
    test::TempDir dir;
    const QString report = QStringLiteral("Orphans: \u00e4\u00f6\u00fc \u65e5\u672c\r\nline 2");
    RepairReportDialog dialog(report);
    // The CRLF in the report is shown as a plain LF.
    EXPECT_EQ(dialog.textView()->toPlainText(), QString(report).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    const QString path = dir.file(QStringLiteral("report.txt"));
    ASSERT_TRUE(RepairReportDialog::saveReport(report, path).ok());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The saved bytes are exactly the UTF-8 encoding, with nothing added before them.
    EXPECT_EQ(file.readAll(), report.toUtf8()) << "UTF-8, no byte-order mark";
    // None of the group or other read and write bits may be set on the saved file.
    EXPECT_EQ(file.permissions() &
                  (QFileDevice::ReadGroup | QFileDevice::ReadOther | QFileDevice::WriteGroup | QFileDevice::WriteOther),
              QFileDevice::Permissions());
    // Saving into a folder that does not exist reports failure through ok().
    EXPECT_FALSE(RepairReportDialog::saveReport(report, dir.file(QStringLiteral("no/such/folder/r.txt"))).ok());
}
