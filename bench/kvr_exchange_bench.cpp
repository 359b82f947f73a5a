// Export and import of a knowledge base branch: N notes (folders of 100) of about 1.5 KB of
// HTML each, every note with two links to other notes (one with an anchor), a link to its own
// attachment and a picture of it, and one 4 KB attachment each. Exports the whole tree into a
// new file (ids kept), then imports that file into another knowledge base (new ids, every link
// rewritten), and prints notes per second of each, plain and encrypted.
//
//   bench_kvr_exchange [NOTES]     NOTES defaults to 10000

#include "editor/note/NoteDocument.h"
#include "exchange/KvrExport.h"
#include "exchange/KvrImport.h"
#include "store/KnowledgeBase.h"
#include "store/SqliteTransaction.h"
#include "support/StoreAccess.h"
#include "tree/NodeInserter.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <cstdio>

using namespace kv;

namespace {

QString noteHtml(QRandomGenerator& random, qint64 first, qint64 count, qint64 attachId) {
    static const QStringList words =
        QStringLiteral(
            "the knowledge base keeps notes folders attachments and links between them so that nothing "
            "is lost meeting project budget plan review draft idea reference chapter summary")
            .split(u' ');
    QString html = QStringLiteral("<html><body>");
    for (int p = 0; p < 5; ++p) {
        html += QStringLiteral("<p>");
        for (int w = 0; w < 40; ++w)
            html += words.at(int(random.bounded(words.size()))) + u' ';
        html += QStringLiteral("</p>");
    }
    const qint64 a = first + qint64(random.bounded(quint64(count)));
    const qint64 b = first + qint64(random.bounded(quint64(count)));
    html += QStringLiteral(
                "<p><a href=\"Node:\\%1\">see</a> and <a href=\"Node:\\%2#part2\">there</a>, "
                "<a href=\"Attach:\\%3.png\">the file</a> <img src=\"Attach:\\%3.png\" /></p>")
                .arg(a)
                .arg(b)
                .arg(attachId);
    return html + QStringLiteral("</body></html>");
}

// A knowledge base of `notes` notes in folders of 100, built in one transaction.
bool build(KnowledgeBase& kb, int notes) {
    SqliteDatabase& db = StoreTestAccess::database(kb);
    SqliteTransaction transaction(db);
    NodeInserter inserter(db);
    QRandomGenerator random(7);
    // Ids are handed out in order in a new file: folders and notes alternate by blocks of 101.
    const qint64 firstId = 1;
    const qint64 span = notes + (notes + 99) / 100;
    const QByteArray file(4096, 'x');
    auto attach = db.prepare(
        "INSERT INTO ATTACH (ParentID, ParentFolder, TYP, NAME, FSize, Attribute, Modifed, "
        "FILE) VALUES (?1, 0, 0, 'pic.png', ?2, 0, 45000, ?3)");
    auto text = db.prepare("UPDATE NODE SET TXT = ?1 WHERE ID = ?2");
    if (!attach || !text)
        return false;
    qint64 folder = 0;
    for (int i = 0; i < notes; ++i) {
        if (i % 100 == 0)
            folder =
                inserter.append(RootNodeId, i / 100, NodeKind::Folder, QStringLiteral("Folder %1").arg(i / 100), 45000)
                    .valueOr(0);
        const qint64 id =
            inserter.append(folder, i % 100, NodeKind::Document, QStringLiteral("Note %1").arg(i), 45000).valueOr(0);
        attach->reset();
        attach->bind(1, id).bind(2, qint64(file.size())).bindBlob(3, file);
        if (!attach->run())
            return false;
        const qint64 attachId = db.lastInsertId();
        editor::NoteDocument note;
        note.bodyHtml = noteHtml(random, firstId, span, attachId);
        text->reset();
        text->bindBlob(1, editor::SaveNoteDocument(note)).bind(2, id);
        if (!text->run())
            return false;
    }
    return transaction.commit().ok();
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const int notes = argc > 1 ? QString::fromLatin1(argv[1]).toInt() : 10000;
    QTemporaryDir dir;
    OpenPrompts plain;
    plain.askNewPassword = [](const QString&) { return std::optional<NewPassword>(NewPassword{}); };

    KnowledgeBase source;
    if (!source.OpenKnowledgeBase(dir.filePath(QStringLiteral("source.kvr")), plain) || !build(source, notes)) {
        std::fprintf(stderr, "could not build the source\n");
        return 1;
    }
    std::printf("%d notes, %d attachments, source %.1f MB\n", notes, notes, source.fileSize() / 1048576.0);

    for (const bool encrypted : {false, true}) {
        const QString suffix = encrypted ? QStringLiteral("-aes") : QString();
        const NewPassword password{encrypted ? QStringLiteral("secret") : QString(), 1};
        const QString exported = dir.filePath(QStringLiteral("export%1.kvr").arg(suffix));
        QElapsedTimer timer;
        timer.start();
        auto written = KvrExport(source).run({RootNodeId}, exported, password);
        const double exportMs = timer.nsecsElapsed() / 1e6;
        if (!written) {
            std::fprintf(stderr, "export failed: %s\n", qPrintable(written.error().message));
            return 1;
        }
        KnowledgeBase target;
        OpenPrompts targetPrompts;
        targetPrompts.askNewPassword = [&](const QString&) { return std::optional<NewPassword>(password); };
        if (!target.OpenKnowledgeBase(dir.filePath(QStringLiteral("target%1.kvr").arg(suffix)), targetPrompts))
            return 1;
        KvrImport kvrImport(target);
        kvrImport.setPasswordPrompt([&](const QString&) { return std::optional<QString>(password.password); });
        timer.restart();
        auto imported = kvrImport.run(exported, RootNodeId, Placement::LastChild);
        const double importMs = timer.nsecsElapsed() / 1e6;
        if (!imported) {
            std::fprintf(stderr, "import failed: %s\n", qPrintable(imported.error().message));
            return 1;
        }
        timer.restart();
        (void)target.CloseKnowledgeBase();
        const double closeMs = timer.nsecsElapsed() / 1e6;
        const int nodes = written->nodes;
        std::printf(
            "%s: export %d nodes in %.0f ms (%.0f notes/s); import %lld nodes in %.0f ms (%.0f notes/s); "
            "close %.0f ms\n",
            encrypted ? "AES-256" : "plain", nodes, exportMs, notes / (exportMs / 1000),
            static_cast<long long>(imported->nodeMap.size()), importMs, notes / (importMs / 1000), closeMs);
    }
    return 0;
}
