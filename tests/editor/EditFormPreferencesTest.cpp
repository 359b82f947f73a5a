// The editor pane shows why its display switches could not be stored, and stores them once the
// disk has room again.

#include "common/SettingsStore.h"
#include "editor/EditForm.h"
#include "editor/layout/EditorPreferences.h"
#include "i18n/Translator.h"
#include "store/KnowledgeBase.h"
#include "support/FaultVfs.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

using namespace kv;
using namespace kv::editor;

namespace {
// Before any database is opened in this program.
const bool faultsReady = test::installFaultVfs();
}  // namespace

// Opens a new knowledge base with settings kept in a temporary directory, changes two preferences,
// saves once under a simulated full disk and once after. It then checks the single message, that
// the failed save left the stored value unchanged, and that the later save succeeds.
TEST(EditFormPreferences, FailedSaveIsShownWithItsCause) {
    // The fault layer is installed during static initialisation; without it FullDisk could not
    // make the save fail.
    ASSERT_TRUE(faultsReady);
    test::TempDir dir;
    settings::setStoreFile(dir.file(QStringLiteral("settings.ini")));
    KnowledgeBase kb;
    OpenPrompts prompts;
    // Answering with a default NewPassword lets a new file be created without a user.
    prompts.askNewPassword = [](const QString&) { return std::optional<NewPassword>(NewPassword{}); };
    ASSERT_TRUE(kb.OpenKnowledgeBase(dir.file(QStringLiteral("prefs.kvr")), prompts).ok());
    {
        EditForm form(kb);
        QStringList messages;
        form.setMessageSink([&](const QString& message) { messages << message; });
        EXPECT_TRUE(form.LoadEditorPreferences());
        EditorPreferences changed = form.preferences();
        changed.pageScrollWidth = 222;
        changed.thumbnails = !changed.thumbnails;
        form.setPreferences(changed);
        {
            // The full disk lasts only for this block, so the save below runs with room again.
            test::FullDisk full("prefs.kvr");
            EXPECT_FALSE(form.SaveEditorPreferences());
        }
        ASSERT_EQ(messages.size(), 1);
        EXPECT_TRUE(messages[0].contains(i18n::text("editor.preferencesNotSaved"))) << qPrintable(messages[0]);
        EXPECT_TRUE(messages[0].contains(QStringLiteral("disk is full"))) << qPrintable(messages[0]);
        // The stored width still equals the default, which shows the failed save wrote nothing.
        EXPECT_EQ(ReadEditorPreferences(kb)->pageScrollWidth, EditorPreferences().pageScrollWidth);

        EXPECT_TRUE(form.SaveEditorPreferences());
        // Still one message: a successful save reports nothing.
        EXPECT_EQ(messages.size(), 1);
    }
    // This read happens after the form is destroyed at the end of the block, so the value comes
    // from the knowledge base itself.
    auto stored = ReadEditorPreferences(kb);
    ASSERT_TRUE(stored.ok());
    EXPECT_EQ(stored->pageScrollWidth, 222);
    settings::setStoreFile({});
}
