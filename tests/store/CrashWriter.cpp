// Child process of the crash test: commits batches of ten nodes, each batch with the INFO entry
// "Batches" set to its number in the same transaction, and prints the number after each commit.
// The test kills it at an arbitrary moment. The search index is kept as in the program.

#include "search/NoteSearchText.h"
#include "store/KnowledgeBase.h"
#include "store/SqliteTransaction.h"
#include "support/StoreAccess.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    if (argc < 2)
        return 2;
    // The search index is kept in the same transactions as the rows.
    kv::search::installSearchIndexing();
    kv::KnowledgeBase kb;
    kv::OpenPrompts prompts;
    prompts.askNewPassword = [](const QString&) { return std::optional<kv::NewPassword>(kv::NewPassword{}); };
    if (!kb.OpenKnowledgeBase(QString::fromLocal8Bit(argv[1]), prompts))
        return 1;
    const QByteArray text(4000, 'x');
    for (qint64 batch = kb.ReadInfoInt(QStringLiteral("Batches"), 0) + 1;; ++batch) {
        kv::SqliteTransaction transaction(kv::test::database(kb));
        for (int i = 0; i < 10; ++i)
            if (!kv::test::database(kb).run(
                    "INSERT INTO NODE (ParentID, Idx, TYP, NAME, TXT) VALUES (?1, ?2, 1, 'n', ?3)", batch, i,
                    QString::fromLatin1(text)))
                return 1;
        if (!kb.WriteInfoInt(QStringLiteral("Batches"), batch) || !transaction.commit())
            return 1;
        std::printf("%lld\n", static_cast<long long>(batch));
        std::fflush(stdout);
    }
}
