// The windows' side of the exports: the editor's Export command saves the note as the editor
// holds it, in the chosen filter's format, and remembers the folder; the registered site and
// help-file exporters run from a job as the shared export dialog hands it over.

#include "common/SettingsStore.h"
#include "editor/EditForm.h"
#include "editor/view/NoteEditor.h"
#include "exchange/BranchExport.h"
#include "exchange/ChmExport.h"
#include "exchange/NoteExportCommand.h"
#include "exchange/SiteExports.h"
#include "exchange/site/SiteFixture.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QMainWindow>

using namespace kv;
using namespace kv::exchange;

TEST(NoteExportCommandTest, SavesTheEditedNoteInTheChosenFormat) {
    test::SiteFixture f;
    settings::setStoreFile(f.path(QStringLiteral("settings.ini")));
    QMainWindow window;
    editor::EditForm form(f.kb);
    form.setSaveQuestion([](const QString&) {
        return editor::EditForm::SaveQuestionResult{editor::AskSaveForm::Answer::DontSave, true};
    });
    NoteExportCommand command(form, f.kb, &window);
    EXPECT_EQ(command.action()->objectName(), QStringLiteral("ActionExportNote"));
    EXPECT_FALSE(command.action()->isEnabled());
    form.ShowNote(f.second);
    ASSERT_TRUE(command.action()->isEnabled());
    form.editor()->setPlainText(QStringLiteral("Typed but not saved"));

    QDir().mkpath(f.path(QStringLiteral("out")));
    QString proposed;
    const auto choose = [&](const QString& path, int filter) {
        command.setPathPrompt([&, path, filter](QWidget*, const QString&, const QString& offered,
                                                const QStringList& filters, QString* chosen) {
            proposed = offered;
            *chosen = filters.value(filter);
            return path;
        });
        command.action()->trigger();
    };
    // A name typed without extension takes the filter's; the text is the editor's, unsaved.
    choose(f.path(QStringLiteral("out/plain")), 2);
    EXPECT_EQ(test::fileBytes(f.path(QStringLiteral("out/plain.txt"))), QByteArray("Typed but not saved"));
    EXPECT_TRUE(proposed.endsWith(QStringLiteral("/Second")));
    choose(f.path(QStringLiteral("out/page.html")), 0);  // the extension typed wins over the filter
    EXPECT_TRUE(test::fileBytes(f.path(QStringLiteral("out/page.html"))).contains("<title>Second</title>"));
    choose(f.path(QStringLiteral("out/archive.mht")), 4);
    EXPECT_TRUE(test::fileBytes(f.path(QStringLiteral("out/archive.mht"))).startsWith("From: <Kelvora>"));
    // The folder is remembered for the next time.
    EXPECT_EQ(QDir(settings::ReadString(QStringLiteral("Settings"), QStringLiteral("InitialDir"), {})).canonicalPath(),
              QDir(f.path(QStringLiteral("out"))).canonicalPath());
    choose(QString(), 0);  // cancelled: nothing written, nothing shown
    EXPECT_EQ(NoteExportCommand::filters().size(), 6);
    EXPECT_TRUE(NoteExportCommand::filters().value(4).endsWith(QStringLiteral("(*.mht)")));
}

TEST(SiteExportRuns, RegisteredExportersWriteWithOneSummary) {
    test::SiteFixture f;
    registerSiteExports();
    ASSERT_NE(branchExporter(ExportFormat::Html), nullptr);
    EXPECT_EQ(branchExporter(ExportFormat::Chm) != nullptr, !chmCompilerPath().isEmpty());
    QStringList messages;
    SiteExportPrompts saved = siteExportPrompts();
    siteExportPrompts().settings = [](QWidget*, const QString& title, bool) {
        ChmSettings settings;
        settings.title = title + QStringLiteral(" site");
        settings.cMap = true;
        return std::optional<ChmSettings>(settings);
    };
    siteExportPrompts().mapPath = [](QWidget*, const QString&, const QString&, const QString& proposed) {
        return proposed;
    };
    siteExportPrompts().message = [&messages](QWidget*, const QString&, const QString& text, const QString& details) {
        messages << text + u'|' + details;
    };
    ASSERT_TRUE(editor::WriteNoteText(f.kb, f.deep, QByteArray("damaged")).ok());
    QMainWindow window;
    BranchExportJob job{&window, &f.kb, {RootNodeId}, f.path(QStringLiteral("web/Book.html"))};
    branchExporter(ExportFormat::Html)->run(job);
    EXPECT_TRUE(test::fileBytes(f.path(QStringLiteral("web/Book.html"))).contains("<title>Book site</title>"));
    EXPECT_TRUE(QFileInfo::exists(f.path(QStringLiteral("web/Book.files/menu.html"))));
    ASSERT_EQ(messages.size(), 1);  // one summary for the note that could not be written
    EXPECT_TRUE(messages[0].contains(QStringLiteral("Deep (%1)").arg(f.deep))) << qPrintable(messages[0]);

    if (const BranchExporter* chm = branchExporter(ExportFormat::Chm)) {
        messages.clear();
        job.path = f.path(QStringLiteral("Help.chm"));
        chm->run(job);
        EXPECT_TRUE(test::fileBytes(job.path).startsWith("ITSF"));
        EXPECT_TRUE(test::fileBytes(f.path(QStringLiteral("Help.h"))).contains("#define HelpID"));
        EXPECT_EQ(messages.size(), 1);
    }
    // Cancelling the settings writes nothing.
    siteExportPrompts().settings = [](QWidget*, const QString&, bool) { return std::optional<ChmSettings>(); };
    job.path = f.path(QStringLiteral("none/None.html"));
    branchExporter(ExportFormat::Html)->run(job);
    EXPECT_FALSE(QFileInfo::exists(f.path(QStringLiteral("none"))));
    siteExportPrompts() = saved;
}
