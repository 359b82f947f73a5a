/*
 * Checks that the enabled, checked and text states of the maintenance menu actions follow the open
 * knowledge base, and that triggering them runs the operations. The test hands MaintenanceActions
 * a progress factory that records each title it is asked for, plus a password callback whose
 * answer the test changes between triggers. It then counts the reopened and aboutToClose signals
 * to see how many operations actually replaced the file.
 */
#include "store/EncryptionHeader.h"
#include "store/MaintenanceActions.h"
#include "store/Progress.h"
#include "support/NewFilePrompts.h"
#include "support/TempDir.h"

#include <QAction>
#include <QWidget>

#include <gtest/gtest.h>

using namespace kv;

TEST(MaintenanceActions, StatesFollowTheKnowledgeBaseAndCommandsRun) {
    crypto::setIterationsForTests(1000);
    test::TempDir dir;
    KnowledgeBase kb;
    QWidget window;
    QStringList titles;
    int reopened = 0, closing = 0;
    std::optional<NewPassword> nextPassword;
    // The factory records the title of every operation that asks for a progress. The second
    // callback answers the new-password question with whatever nextPassword holds at trigger time,
    // and it starts out as nullopt.
    MaintenanceActions actions(
        kb, &window,
        [&](const QString& title) {
            titles << title;
            return std::make_unique<Progress>();
        },
        [&] { return nextPassword; });
    QObject::connect(&actions, &MaintenanceActions::reopened, [&] { ++reopened; });
    QObject::connect(&actions, &MaintenanceActions::aboutToClose, [&] { ++closing; });

    // With no file open, every action must be disabled.
    for (QAction* action :
         {actions.readOnlyAction(), actions.passwordAction(), actions.optimizeAction(), actions.repairAction()})
        EXPECT_FALSE(action->isEnabled());
    EXPECT_EQ(actions.optimizeAction()->text(), QStringLiteral("Optimize"));

    const OpenPrompts prompts = test::newFilePrompts();
    ASSERT_TRUE(kb.OpenKnowledgeBase(dir.file(QStringLiteral("kb.kvr")), prompts).ok());
    actions.updateStates();
    EXPECT_TRUE(actions.repairAction()->isEnabled());

    actions.readOnlyAction()->trigger();
    EXPECT_TRUE(kb.isReadOnly());
    EXPECT_TRUE(actions.readOnlyAction()->isChecked());
    EXPECT_TRUE(actions.readOnlyAction()->isEnabled());
    // Read-only disables Optimize, but the read-only toggle itself stays enabled so it can be
    // switched back.
    EXPECT_FALSE(actions.optimizeAction()->isEnabled());
    actions.readOnlyAction()->trigger();
    EXPECT_FALSE(kb.isReadOnly());
    EXPECT_TRUE(actions.optimizeAction()->isEnabled());

    actions.optimizeAction()->trigger();
    actions.passwordAction()->trigger();  // the dialog is cancelled: nothing happens
    EXPECT_FALSE(kb.isEncrypted());
    nextPassword = NewPassword{QStringLiteral("pw"), 7};
    actions.passwordAction()->trigger();
    EXPECT_TRUE(kb.isEncrypted());
    EXPECT_EQ(kb.cipherCode(), 7);
    // Only two titles appear: the cancelled password dialog never asks for a progress, so only
    // Optimize and the second Password trigger do.
    EXPECT_EQ(titles, (QStringList{QStringLiteral("Optimize"), QStringLiteral("Password")}));
    // Two file-replacing operations ran (optimize, then encrypt), and each closed and reopened the
    // file once.
    EXPECT_EQ(reopened, 2);
    EXPECT_EQ(closing, 2);
    EXPECT_TRUE(kb.isOpen());
    EXPECT_TRUE(window.isEnabled());
}
