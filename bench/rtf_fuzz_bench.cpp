// A randomised run of the RTF reader over mutated copies of the sample files: byte flips, RTF's
// own special characters, cut-outs, repeated pieces and truncations. It stops at the first
// crash or hang (the process dies or the run never ends) and prints runs per second.
//
//   bench_rtf_fuzz [RUNS] [SEED]     default 1,000,000 runs, seed 1

#include "rtf/RtfReader.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QRandomGenerator>
#include <QTextDocument>

#include <cstdio>

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    // Runs and seed come from the command line, and the same seed gives the same sequence of
    // mutations, so a run that dies can be replayed exactly.
    const qint64 runs = args.size() > 1 ? args[1].toLongLong() : 1000000;
    QRandomGenerator random(args.size() > 2 ? args[2].toUInt() : 1);
    QList<QByteArray> corpus;
    // The corpus is every *.rtf sample in the source tree's fixtures; files that cannot be opened
    // are skipped, and with none left the run exits with 1.
    const QDir fixtures(QStringLiteral(KV_SOURCE_DIR "/tests/rtf/fixtures"));
    for (const QString& name : fixtures.entryList({QStringLiteral("*.rtf")})) {
        QFile file(fixtures.filePath(name));
        if (file.open(QIODevice::ReadOnly))
            corpus << file.readAll();
    }
    if (corpus.isEmpty()) {
        std::printf("no sample files in %s\n", qPrintable(fixtures.path()));
        return 1;
    }
    // The pick below uses sizeof - 1, which leaves out the array's terminating zero, so only the
    // listed characters are drawn.
    const char specials[] = "{}\\'*0123456789-; \x00\xff";
    QTextDocument document;
    qint64 refused = 0, warned = 0;
    QElapsedTimer timer;
    timer.start();
    for (qint64 run = 0; run < runs; ++run) {
        QByteArray bytes = corpus.at(random.bounded(int(corpus.size())));
        // Each run applies 1 to 16 mutations, each chosen evenly among five kinds. The empty check
        // stops the loop once a removal or truncation has emptied the copy, because bounded()
        // needs a positive bound.
        const int changes = 1 + random.bounded(16);
        for (int i = 0; i < changes && !bytes.isEmpty(); ++i) {
            const int at = random.bounded(int(bytes.size()));
            switch (random.bounded(5)) {
                case 0:
                    bytes[at] = char(random.bounded(256));
                    break;
                case 1:
                    bytes[at] = specials[random.bounded(int(sizeof specials) - 1)];
                    break;
                case 2:
                    // remove and mid clamp lengths that run past the end, so a cut or a copied
                    // piece near the end just comes out shorter.
                    bytes.remove(at, random.bounded(64));
                    break;
                case 3:
                    bytes.insert(at, bytes.mid(random.bounded(int(bytes.size())), random.bounded(128)));
                    break;
                default:
                    bytes.truncate(at);
                    break;
            }
        }
        // The same document is reused for every run. A refusal and a warning both count as
        // surviving the input; only a crash or a hang ends the run early.
        const kv::Result<kv::rtf::RtfExtras> result = kv::rtf::readRtf(bytes, document);
        if (!result)
            ++refused;
        else if (!result->warnings.isEmpty())
            ++warned;
        // Progress is printed every 100,000 runs: after run index 99999 it prints 100000 runs and
        // the rate worked out from the elapsed milliseconds.
        if (run % 100000 == 99999)
            std::printf("%lld runs, %.0f per second\n", run + 1, (run + 1) / (timer.elapsed() / 1000.0));
    }
    std::printf("%lld runs in %.1f s: %lld refused as not RTF, %lld read with warnings, no crash\n", runs,
                timer.elapsed() / 1000.0, refused, warned);
    return 0;
}
