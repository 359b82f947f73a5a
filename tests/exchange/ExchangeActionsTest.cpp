/*
 * Tests the export and import commands of ExchangeActions on a tree panel over a real knowledge
 * base. It covers which commands are enabled for a selection and the registered exporters, the
 * export file dialog, the import placement menus and undo, and the ID list form. The fixture
 * builds the tree F (holding f1), D, E and wires the panel's model to an undo stack. It also
 * replaces the interactive prompts with lambdas that record the placements offered and return
 * preset answers and file lists, so each test sets `answer` and `files` before it calls a command.
 */
#include "ExchangeTestSupport.h"

#include "exchange/ExchangeActions.h"
#include "exchange/ExportFileDialog.h"
#include "exchange/ExportIdsForm.h"
#include "exchange/KvrExport.h"
#include "tree/NodeTreeView.h"
#include "tree/TreeModel.h"
#include "tree/TreePanel.h"

#include <QAction>
#include <QFileDialog>
#include <QItemSelectionModel>
#include <QPushButton>
#include <QRadioButton>
#include <QUndoStack>

using namespace kv;
using namespace kv::exchange;
using namespace kv::test;

namespace {

// Top level: F (folder: f1), D (document), E (folder, empty).
class ExchangeActionsTest : public ::testing::Test {
protected:
    // The nodes are inserted through NodeStore before the panel opens and fetches, so the model
    // loads them. Fetching F's own index as well makes f1 reachable through indexOfId.
    void SetUp() override {
        ASSERT_TRUE(kb.OpenKnowledgeBase(dir.file(QStringLiteral("main.kvr")), newFilePrompts()).ok());
        NodeStore nodes(kb);
        f = nodes.InsertNode(RootNodeId, Placement::LastChild, NodeKind::Folder, "F", 1).valueOr({}).id;
        f1 = nodes.InsertNode(f, Placement::LastChild, NodeKind::Document, "f1", 1).valueOr({}).id;
        d = nodes.InsertNode(RootNodeId, Placement::LastChild, NodeKind::Document, "D", 1).valueOr({}).id;
        e = nodes.InsertNode(RootNodeId, Placement::LastChild, NodeKind::Folder, "E", 1).valueOr({}).id;
        panel.model()->setUndoStack(&undo);
        panel.resize(300, 400);
        panel.show();
        panel.afterOpen();
        panel.model()->ensureFetched(panel.model()->rootIndex());
        panel.model()->ensureFetched(panel.model()->indexOfId(f));
        ExchangePrompts prompts;
        // Each offered choice list is appended, so a test can tell whether a menu appeared and
        // with which entries. The prompt returns whatever `answer` holds at that moment, and
        // nullopt acts as a cancelled menu.
        prompts.askPlacement = [this](const QList<Placement>& choices, const QPoint&) {
            offered.append(choices);
            return answer;
        };
        prompts.askImportFiles = [this] { return files; };
        actions.setPrompts(prompts);
    }
    // RootNodeId has no ordinary index, so it maps to the model's root index. Each id is selected
    // as a whole row, and an empty list leaves nothing selected.
    void select(const QList<qint64>& ids) {
        auto* selection = panel.treeView()->selectionModel();
        selection->clearSelection();
        for (qint64 id : ids)
            selection->select(id == RootNodeId ? panel.model()->rootIndex() : panel.model()->indexOfId(id),
                              QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
    // Reads the top-level names straight from the store and joins them with spaces, e.g. "F D E"
    // right after SetUp.
    QString topNames() {
        QStringList names;
        for (const NodeRecord& node : NodeStore(kb).children(RootNodeId).valueOr({}))
            names << node.name;
        return names.join(u' ');
    }

    TempDir dir;
    KnowledgeBase kb;
    TreePanel panel{kb};
    QUndoStack undo;
    ExchangeActions actions{&panel, kb, panel};
    qint64 f = 0, f1 = 0, d = 0, e = 0;
    QList<QList<Placement>> offered;
    std::optional<Placement> answer;
    QStringList files;
};

TEST_F(ExchangeActionsTest, CommandsFollowTheSelectionAndTheRegisteredExporters) {
    // With nothing selected every export command is off, while import stays on.
    select({});
    actions.updateActions();
    for (QAction* action : actions.exportActions())
        EXPECT_FALSE(action->isEnabled()) << qPrintable(action->objectName());
    EXPECT_TRUE(actions.importAction()->isEnabled());

    // f1 lies inside the selected F, so the export list keeps only F.
    select({f1, f});
    actions.updateActions();
    EXPECT_EQ(actions.exportList(), QList<qint64>{f});  // f1 travels with its folder
    EXPECT_TRUE(actions.exportAction(ExportFormat::Kvr)->isEnabled());
    EXPECT_TRUE(actions.exportIdsAction()->isEnabled());
    // Chm's availability check returns false, so its command stays disabled, while Pdf has no
    // check and is enabled. The new registrations take effect only after updateActions runs again.
    registerBranchExporter({ExportFormat::Chm, [] { return false; }, [](const BranchExportJob&) {}});
    registerBranchExporter({ExportFormat::Pdf, {}, [](const BranchExportJob&) {}});
    actions.updateActions();
    EXPECT_FALSE(actions.exportAction(ExportFormat::Chm)->isEnabled());  // its compiler is missing
    EXPECT_TRUE(actions.exportAction(ExportFormat::Pdf)->isEnabled());

    // The dialog lists what can be written, preselects the command's format and proposes the title.
    auto dialog = makeExportFileDialog(&panel, ExportFormat::Pdf, QStringLiteral("a/b:c*?\"<>|d\\e"), "Export...");
    // The filters list Kvr and the just-registered Pdf, but not Chm, whose check fails.
    EXPECT_EQ(dialog->nameFilters(), (QStringList{"Kelvora (*.kvr)", "PDF - Portable Document Format (*.pdf)"}));
    EXPECT_EQ(dialog->selectedNameFilter(), QStringLiteral("PDF - Portable Document Format (*.pdf)"));
    EXPECT_EQ(dialog->defaultSuffix(), QStringLiteral("pdf"));
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Export..."));
    EXPECT_EQ(dialog->acceptMode(), QFileDialog::AcceptSave);
    // The proposed title is full of characters that file names cannot hold; exportFileName drops
    // them, so "a/b:c*?\"<>|d\\e" becomes "abcde".
    EXPECT_EQ(exportFileName(QStringLiteral("a/b:c*?\"<>|d\\e")), QStringLiteral("abcde"));
    EXPECT_EQ(exportFormatOfFilter(QStringLiteral("Kelvora (*.kvr)")), ExportFormat::Kvr);

    // Making the knowledge base read-only disables import.
    ASSERT_TRUE(kb.SetReadOnly(true).ok());
    actions.updateActions();
    EXPECT_FALSE(actions.importAction()->isEnabled());
}

TEST_F(ExchangeActionsTest, ImportOffersThePlacementsOfTheTargetAndIsOneUndoStep) {
    // "other.kvr" gets two top notes, X and Y, and is closed again, so importFiles opens the file
    // itself from the path in `files`.
    KnowledgeBase other;
    ASSERT_TRUE(other.OpenKnowledgeBase(dir.file(QStringLiteral("other.kvr")), newFilePrompts()).ok());
    NodeStore nodes(other);
    ASSERT_TRUE(nodes.InsertNode(RootNodeId, Placement::LastChild, NodeKind::Document, "X", 1).ok());
    ASSERT_TRUE(nodes.InsertNode(RootNodeId, Placement::LastChild, NodeKind::Document, "Y", 1).ok());
    ASSERT_TRUE(other.CloseKnowledgeBase().ok());
    files = {dir.file(QStringLiteral("other.kvr"))};

    struct Case {
        qint64 target;
        QList<Placement> offered;  // empty: no menu
        std::optional<Placement> answer;
        const char* tops;
    };
    // The offered lists differ per target. A document gets no menu and the import goes right after
    // it, the root offers only child placements, and a nullopt answer cancels and leaves "F D E".
    const Case cases[] = {
        {f, {Placement::After, Placement::FirstChild, Placement::LastChild}, Placement::After, "F X Y D E"},
        {e, {Placement::Before, Placement::After, Placement::FirstChild}, Placement::Before, "F D X Y E"},
        {d, {}, std::nullopt, "F D X Y E"},  // after a document at once
        {RootNodeId, {Placement::FirstChild, Placement::LastChild}, Placement::FirstChild, "X Y F D E"},
        {e, {Placement::Before, Placement::After, Placement::FirstChild}, std::nullopt, "F D E"},  // cancelled
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tops);
        offered.clear();
        answer = c.answer;
        select({c.target});
        // The undo index is read first, so undo runs only when the import pushed a step. A single
        // undo must then bring back "F D E", which also resets the tree for the next case.
        const int steps = undo.index();
        actions.importFiles();
        EXPECT_EQ(offered, c.offered.isEmpty() ? QList<QList<Placement>>{} : QList<QList<Placement>>{c.offered});
        EXPECT_EQ(topNames(), QString::fromLatin1(c.tops));
        if (undo.index() > steps) {
            undo.undo();  // the import is one step
            EXPECT_EQ(topNames(), QStringLiteral("F D E"));
        }
    }
    // A cancelled password stops the whole import: the files after it are not imported either.
    const QString locked = dir.file(QStringLiteral("locked.kvr"));
    // "locked.kvr" holds D encrypted with the password "pw". The prompt records whether an earlier
    // try was wrong and returns nullopt, meaning cancel.
    ASSERT_TRUE(KvrExport(kb).run({d}, locked, NewPassword{QStringLiteral("pw"), 1}).ok());
    QList<bool> prompts;
    ExchangePrompts cancelPassword;
    cancelPassword.askSourcePassword = [&](const QString&, bool wrongBefore) {
        prompts << wrongBefore;
        return std::optional<QString>();
    };
    actions.setPrompts(cancelPassword);
    files = {locked, dir.file(QStringLiteral("other.kvr"))};
    answer = Placement::After;
    select({f});
    actions.importFiles();
    // There is exactly one prompt, with wrongBefore false, and nothing is imported: "other.kvr",
    // listed after the locked file, is skipped too.
    EXPECT_EQ(prompts, QList<bool>{false});
    EXPECT_EQ(topNames(), QStringLiteral("F D E"));

    // Below a folder: imported into it, and the folder opened.
    files = {dir.file(QStringLiteral("other.kvr"))};
    // As last children of F, X and Y join f1 for 3 rows, and the panel expands F.
    answer = Placement::LastChild;
    select({f});
    actions.importFiles();
    const QModelIndex folder = panel.model()->indexOfId(f);
    EXPECT_EQ(panel.model()->rowCount(folder), 3);
    EXPECT_TRUE(panel.treeView()->isExpanded(folder));
}

TEST_F(ExchangeActionsTest, IdDialogComesBackUntilAFileIsChosen) {
    ExportIdsForm form(QStringLiteral("Export ID List"));
    // Pascal is the preset choice, and the form has its own OK and Cancel buttons.
    EXPECT_TRUE(form.pascalButton()->isChecked());
    EXPECT_NE(form.findChild<QPushButton*>(QStringLiteral("BtnOk")), nullptr);
    EXPECT_NE(form.findChild<QPushButton*>(QStringLiteral("BtnCancel")), nullptr);
    QList<HelpIdForm> asked;
    std::optional<QString> chosen;
    QString written;
    // askPath returns `chosen`, which is nullopt at first, as a cancelled save dialog would.
    form.askPath = [&](HelpIdForm kind) {
        asked << kind;
        return chosen;
    };
    form.write = [&](HelpIdForm, const QString& path) {
        written = path;
        return Status{};
    };
    form.show();
    // An accept without a path keeps the form open instead of closing it.
    form.accept();  // the save dialog was cancelled: back to the choice
    EXPECT_TRUE(form.isVisible());
    form.cButton()->setChecked(true);
    chosen = dir.file(QStringLiteral("ids.h"));
    form.accept();
    // askPath ran once per accept, first with Pascal and then with C after the switch, and only
    // the second call led to a write.
    EXPECT_EQ(asked, (QList<HelpIdForm>{HelpIdForm::Pascal, HelpIdForm::C}));
    EXPECT_EQ(written, *chosen);
    EXPECT_EQ(form.result(), QDialog::Accepted);
}

}  // namespace
