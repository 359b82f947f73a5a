// The PDF exporter as the shared export file dialog calls it: registered for its format, it
// shows its dialog, writes what the dialog says, and writes nothing when the dialog is cancelled.

#include "PdfChecks.h"

#include "common/SettingsStore.h"
#include "editor/note/NoteDocument.h"
#include "editor/note/NoteText.h"
#include "exchange/BranchExport.h"
#include "exchange/PdfExportRun.h"
#include "store/KnowledgeBase.h"
#include "support/TempDir.h"
#include "tree/NodeStore.h"

#include <QApplication>
#include <QJsonArray>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

using namespace kv;
using namespace kv::exchange;

namespace {

// Answers the PDF export dialog as soon as it is shown.
class DialogAnswer {
public:
    // Polls every 5 ms for a visible top-level dialog named ExportPdfDialog and hands it to the
    // answer; the timer fires only while an event loop runs, so the answer happens during the
    // exporter's run.
    explicit DialogAnswer(std::function<void(QDialog&)> answer) : m_answer(std::move(answer)) {
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            for (QWidget* widget : QApplication::topLevelWidgets()) {
                auto* dialog = qobject_cast<QDialog*>(widget);
                if (dialog && dialog->isVisible() && dialog->objectName() == QLatin1String("ExportPdfDialog")) {
                    // Stopping before answering means each DialogAnswer answers one dialog only,
                    // even if the answer lets further ticks through.
                    m_timer.stop();
                    m_answer(*dialog);
                    return;
                }
            }
        });
        m_timer.start(5);
    }

private:
    std::function<void(QDialog&)> m_answer;
    // Declared after m_answer, so it is destroyed first and cannot fire into an answer that is
    // already gone.
    QTimer m_timer;
};

class PdfExportRun : public ::testing::Test {
protected:
    void SetUp() override {
        if (!test::haveProgram("qpdf"))
            GTEST_SKIP() << "qpdf is needed to read the PDF back";
        settings::setStoreFile(dir.file(QStringLiteral("settings.ini")));
        OpenPrompts prompts;
        // Opening the new knowledge base is answered with an empty NewPassword, so no prompt
        // appears.
        prompts.askNewPassword = [](const QString&) { return std::optional<NewPassword>(NewPassword{}); };
        ASSERT_TRUE(kb.OpenKnowledgeBase(dir.file(QStringLiteral("run.kvr")), prompts).ok());
        auto note = NodeStore(kb).InsertNode(RootNodeId, Placement::LastChild, NodeKind::Document,
                                             QStringLiteral("Only note"), 0);
        ASSERT_TRUE(note.ok());
        editor::NoteDocument doc;
        doc.bodyHtml = QStringLiteral("<p>RUN_MARKER</p>");
        ASSERT_TRUE(editor::WriteNoteText(kb, note->id, editor::SaveNoteDocument(doc)).ok());
        registerPdfExport();
        exporter = branchExporter(ExportFormat::Pdf);
        job = {nullptr, &kb, {RootNodeId}, dir.file(QStringLiteral("run.pdf"))};
    }
    void TearDown() override { settings::setStoreFile({}); }

    test::TempDir dir;
    KnowledgeBase kb;
    const BranchExporter* exporter = nullptr;
    BranchExportJob job;
};

TEST_F(PdfExportRun, WritesWhatTheDialogSaysAndNothingWhenItIsCancelled) {
    ASSERT_NE(exporter, nullptr);
    {
        // Each answer is scoped, so its timer is gone before the next run starts.
        DialogAnswer cancel(
            [](QDialog& dialog) { dialog.findChild<QPushButton*>(QStringLiteral("BtnCancel"))->click(); });
        exporter->run(job);
    }
    // A cancelled dialog must not leave even an empty file at the path.
    EXPECT_FALSE(QFile::exists(job.path));

    {
        DialogAnswer start([](QDialog& dialog) {
            dialog.findChild<QLineEdit*>(QStringLiteral("TitleEdit"))->setText(QStringLiteral("Typed title"));
            dialog.findChild<QPushButton*>(QStringLiteral("BtnStart"))->click();
        });
        exporter->run(job);
    }
    // The outline has one top entry carrying the title typed into the dialog, with the single note
    // beneath it.
    ASSERT_TRUE(test::qpdfChecks(job.path));
    const QJsonArray outline =
        test::qpdfJson(job.path, QStringLiteral("outlines")).value(QStringLiteral("outlines")).toArray();
    ASSERT_EQ(outline.size(), 1);
    EXPECT_EQ(outline[0][QStringLiteral("title")].toString(), QStringLiteral("Typed title"));
    EXPECT_EQ(outline[0][QStringLiteral("kids")].toArray().size(), 1);
}

}  // namespace
