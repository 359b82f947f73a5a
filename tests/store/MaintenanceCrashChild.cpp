// Child process of the reliability test: works on an encrypted knowledge base in a loop and
// prints a line at each step, until the test kills it at an arbitrary moment.
//   write PATH    commits attachments and note saves; prints the batch number after each commit
//   passwd PATH   changes password and cipher back and forth ("alpha"/"beta"); prints progress
//   compact PATH  compacts again and again; prints progress

#include "store/EncryptionHeader.h"
#include "store/KnowledgeBase.h"
#include "store/Maintenance.h"
#include "store/Progress.h"
#include "store/SqliteTransaction.h"
#include "support/StoreAccess.h"

#include <QCoreApplication>

#include <cstdio>

using namespace kv;

namespace {

class PrintingProgress : public Progress {
public:
    void setPosition(qint64 position) override {
        std::printf("p %lld\n", static_cast<long long>(position));
        std::fflush(stdout);
    }
};

// Tries "alpha", then "beta".
OpenPrompts eitherPassword() {
    OpenPrompts prompts;
    auto tried = std::make_shared<int>(0);
    prompts.askPassword = [tried](const QString&) -> std::optional<QString> {
        switch ((*tried)++) {
            case 0:
                return QStringLiteral("alpha");
            case 1:
                return QStringLiteral("beta");
            default:
                return std::nullopt;
        }
    };
    return prompts;
}

int writeLoop(KnowledgeBase& kb) {
    const QByteArray file = QByteArray("CRASH-MARKER attachment bytes ").repeated(700);
    for (qint64 batch = kb.ReadInfoInt(QStringLiteral("Batches"), 0) + 1;; ++batch) {
        SqliteTransaction transaction(kv::test::database(kb));
        for (int i = 0; i < 3; ++i) {
            auto stmt = kv::test::database(kb).prepare(
                "INSERT INTO ATTACH (ParentID, ParentFolder, TYP, NAME, FSize, FILE) VALUES (?1, 0, 0, ?2, ?3, ?4)");
            if (!stmt)
                return 1;
            stmt->bind(1, batch).bind(2, QStringLiteral("CRASH-MARKER %1.bin").arg(i)).bind(3, qint64(file.size()));
            stmt->bindBlob(4, file);
            if (!stmt->run())
                return 1;
        }
        // A note save: the text of note 1 names the batch it was saved in.
        if (!kv::test::database(kb).run(
                "UPDATE NODE SET TXT = ?1 WHERE ID = 1",
                QStringLiteral("CRASH-MARKER note saved in batch %1 ").arg(batch).repeated(200)))
            return 1;
        if (!kb.WriteInfoInt(QStringLiteral("Batches"), batch) || !transaction.commit())
            return 1;
        std::printf("%lld\n", static_cast<long long>(batch));
        std::fflush(stdout);
    }
}

}  // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    crypto::setIterationsForTests(1000);
    if (argc < 3)
        return 2;
    const QByteArray mode = argv[1];
    const QString path = QString::fromLocal8Bit(argv[2]);
    KnowledgeBase kb;
    if (!kb.OpenKnowledgeBase(path, eitherPassword()))
        return 1;
    if (mode == "write")
        return writeLoop(kb);
    PrintingProgress progress;
    for (int round = 0;; ++round) {
        Status done;
        if (mode == "passwd") {
            const bool toBeta = kb.cipherCode() != 6;
            done = ChangePassword(kb, {toBeta ? QStringLiteral("beta") : QStringLiteral("alpha"), toBeta ? 6 : 1},
                                  progress);
        } else {
            done = CompactKnowledgeBase(kb, progress);
        }
        if (!done) {
            std::fprintf(stderr, "%s\n", qPrintable(done.error().message));
            return 1;
        }
        std::printf("done %d\n", round);
        std::fflush(stdout);
    }
}
