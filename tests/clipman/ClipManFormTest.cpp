/*
 * Drives ClipManForm, ClipboardRecorder and the paste menu against the application clipboard. The
 * recorder feeds clipboard changes into the shared ClipHistory. The form shows and edits that
 * history through named actions and shows the current clipboard text in its own pane. setPrompts
 * replaces the form's questions, so confirmations, file choices and error reports are answered by
 * lambdas. The fixture points settings at a temporary file and empties the clipboard before each
 * test. It resets the settings store afterwards.
 */
#include "clipman/ClipHistory.h"
#include "clipman/ClipManFile.h"
#include "clipman/ClipManForm.h"
#include "clipman/ClipPasteMenu.h"
#include "clipman/ClipboardRecorder.h"
#include "common/SettingsStore.h"
#include "support/TempDir.h"

#include <QAction>
#include <QClipboard>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QListView>
#include <QMenu>
#include <QMimeData>
#include <QPlainTextEdit>

#include <gtest/gtest.h>

using namespace kv;
using namespace kv::clipman;

namespace {

class ClipManFormTest : public ::testing::Test {
protected:
    void SetUp() override {
        settings::setStoreFile(m_dir.file(QStringLiteral("settings.ini")));
        // Without this, a text left on the clipboard by an earlier test could be recorded as soon
        // as a form or recorder reacts.
        QGuiApplication::clipboard()->clear();
    }
    void TearDown() override { settings::setStoreFile({}); }

    // QClipboard takes ownership of the mime data, which is why the tests pass objects made with
    // new and never delete them.
    void copy(QMimeData* data) { QGuiApplication::clipboard()->setMimeData(data); }
    void copyText(const QString& text) { QGuiApplication::clipboard()->setText(text); }

    test::TempDir m_dir;
    ClipHistory m_history;
    // The recorder is built from m_history, so the history must be declared first to exist when
    // the recorder is initialised.
    ClipboardRecorder m_recorder{m_history};
};

}  // namespace

TEST_F(ClipManFormTest, RecordsClipboardTextsButNeverSecretsOrPictures) {
    // The form is never shown, yet the copy below is recorded and displayed, so both follow the
    // clipboard without being visible.
    ClipManForm form(m_history, m_recorder);  // hidden: recording goes on all the same
    copyText(QStringLiteral("hello"));
    EXPECT_EQ(m_history.ClipHistoryTexts(), QStringList{QStringLiteral("hello")});
    EXPECT_EQ(form.currentPane()->toPlainText(), QStringLiteral("hello"));

    auto* secret = new QMimeData;
    secret->setText(QStringLiteral("hunter2"));
    // With the password-manager hint type present, the text is neither recorded nor shown in the
    // current pane.
    secret->setData(QStringLiteral("x-kde-passwordManagerHint"), "secret");
    copy(secret);
    EXPECT_EQ(m_history.ClipHistoryTexts(), QStringList{QStringLiteral("hello")});
    EXPECT_TRUE(form.currentPane()->toPlainText().isEmpty());

    auto* picture = new QMimeData;
    // A picture with no text adds nothing and leaves the current pane empty.
    picture->setImageData(QImage(4, 4, QImage::Format_RGB32));
    copy(picture);
    EXPECT_EQ(m_history.size(), 1);
    EXPECT_TRUE(form.currentPane()->toPlainText().isEmpty());

    // Off: the current pane still follows, the history does not.
    form.action(QStringLiteral("ActionRecord"))->setChecked(false);
    copyText(QStringLiteral("unrecorded"));
    EXPECT_EQ(form.currentPane()->toPlainText(), QStringLiteral("unrecorded"));
    EXPECT_EQ(m_history.size(), 1);
    EXPECT_FALSE(settings::ReadBool(QStringLiteral("ClipMan"), QStringLiteral("AutoUpdate"), true));
}

TEST_F(ClipManFormTest, CommandsFollowTheSelectionAndActOnTheHistory) {
    m_history.replaceAll({"a", "b", "c"});
    ClipManForm form(m_history, m_recorder);
    int asked = 0;
    bool answer = false;
    // setPrompts takes four callables. The first is the yes/no question that Delete asks. Judging
    // by the import test, the next two return a file path and the last receives an Error.
    form.setPrompts({[&] {
                         ++asked;
                         return answer;
                     },
                     {},
                     {},
                     {}});
    // selectRows takes a first row and a count: (0, 1) selects only row 0. That is why one row is
    // shown and moved.
    form.selectRows(0, 1);
    EXPECT_FALSE(form.action(QStringLiteral("ActionMoveUp"))->isEnabled());
    EXPECT_TRUE(form.action(QStringLiteral("ActionMoveDown"))->isEnabled());
    EXPECT_EQ(form.entryPane()->toPlainText(), QStringLiteral("a"));
    form.action(QStringLiteral("ActionMoveDown"))->trigger();
    EXPECT_EQ(m_history.ClipHistoryTexts(), (QStringList{"b", "a", "c"}));
    // After the move, the selection follows the entry to its new row 1.
    EXPECT_EQ(form.selectedRows(), QList<int>{1});

    // Copy puts the entry on the clipboard, which records it again at the top.
    form.action(QStringLiteral("ActionCopy"))->trigger();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("a"));
    EXPECT_EQ(m_history.ClipHistoryTexts(), (QStringList{"a", "b", "c"}));

    form.selectRows(1, 2);
    // The question answers No, so nothing is deleted, and it is asked exactly once.
    form.action(QStringLiteral("ActionDelete"))->trigger();  // answered No
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(m_history.size(), 3);
    answer = true;
    form.action(QStringLiteral("ActionDelete"))->trigger();
    EXPECT_EQ(m_history.ClipHistoryTexts(), QStringList{"a"});
    form.action(QStringLiteral("ActionClear"))->trigger();
    EXPECT_EQ(m_history.size(), 0);
    // With the history empty there is nothing to clear, so the action turns off.
    EXPECT_FALSE(form.action(QStringLiteral("ActionClear"))->isEnabled());
}

TEST_F(ClipManFormTest, ImportReplacesTheHistoryAndAFailedImportChangesNothing) {
    const QString good = m_dir.file(QStringLiteral("good.ClbMan"));
    ASSERT_TRUE(ExportClipHistoryFile(good, {"x", "y"}));
    const QString bad = m_dir.file(QStringLiteral("bad.ClbMan"));
    {
        QFile file(bad);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(2048, 'q'));
    }
    m_history.replaceAll({"kept"});
    ClipManForm form(m_history, m_recorder);
    QString path;
    QList<int> errors;
    form.setPrompts({{}, [&] { return path; }, [&] { return path; }, [&](const Error& e) { errors.append(e.code); }});
    path = bad;
    // 2048 bytes of 'q' are no database. The error goes to the report callback once, and the
    // history keeps its entry.
    EXPECT_FALSE(form.ImportClipHistory());
    EXPECT_EQ(errors, QList<int>{NotAKnowledgeBase});
    EXPECT_EQ(m_history.ClipHistoryTexts(), QStringList{"kept"});
    path = good;
    EXPECT_TRUE(form.ImportClipHistory());
    EXPECT_EQ(m_history.ClipHistoryTexts(), (QStringList{"x", "y"}));
    const QString out = m_dir.file(QStringLiteral("out.ClbMan"));
    path = out;
    EXPECT_TRUE(form.ExportClipHistory());
    EXPECT_EQ(*ImportClipHistoryFile(out), (QStringList{"x", "y"}));
    // A successful export stores its folder as Settings/InitialDir.
    EXPECT_EQ(settings::ReadString(QStringLiteral("Settings"), QStringLiteral("InitialDir"), {}),
              QFileInfo(out).absolutePath());
    // An empty path counts as a cancelled dialog: the import fails without a second error report.
    path.clear();  // a cancelled dialog
    EXPECT_FALSE(form.ImportClipHistory());
    EXPECT_EQ(errors.size(), 1);
}

TEST_F(ClipManFormTest, PasteMenuPutsTheChosenEntryOnTheClipboardAndPastes) {
    m_history.replaceAll({"one", "two & three"});
    QMenu menu;
    QString pasted;
    // One action per entry. The callback runs after the chosen text has been put on the clipboard.
    FillClipPasteMenu(&menu, m_recorder, true, [&] { pasted = QGuiApplication::clipboard()->text(); });
    ASSERT_EQ(menu.actions().size(), 2);
    // An ampersand is doubled in the action text so it is not taken as a mnemonic, while the
    // pasted text keeps a single one.
    EXPECT_EQ(menu.actions()[1]->text(), QStringLiteral("two && three"));
    menu.actions()[1]->trigger();
    EXPECT_EQ(pasted, QStringLiteral("two & three"));
    // Putting the entry on the clipboard is recorded like any copy, so it moves to the top.
    EXPECT_EQ(m_history.textAt(0), QStringLiteral("two & three"));

    // Filling with false leaves the first action and the menu's own action disabled.
    FillClipPasteMenu(&menu, m_recorder, false, {});
    EXPECT_FALSE(menu.actions().first()->isEnabled());
    EXPECT_FALSE(menu.menuAction()->isEnabled());
}
