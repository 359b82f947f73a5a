// Speech: the time from Start to the first samples for a note of about 100 KB of text, against
// the time to synthesise the whole note. Synthesis streams, so the first figure should stay near
// that of one sentence whatever the note's length.
//
//   bench_speech [KILOBYTES] [--whole]     KILOBYTES defaults to 100; --whole also times the end

#include "tools/SpeechSynthesis.h"

#include <QElapsedTimer>
#include <QThread>

#include <cstdio>
#include <cstring>

using namespace kv;

int main(int argc, char** argv) {
    const int kilobytes = argc > 1 && argv[1][0] != '-' ? std::max(1, atoi(argv[1])) : 100;
    bool whole = false;
    for (int i = 1; i < argc; ++i)
        whole = whole || std::strcmp(argv[i], "--whole") == 0;
    SpeechSynthesis synthesis;
    if (!synthesis.isAvailable()) {
        std::printf("espeak-ng is not available\n");
        return 1;
    }
    QString text;
    for (int i = 0; text.size() < kilobytes * 1024; ++i)
        text += QStringLiteral("Sentence %1 of the note tells what the knowledge base keeps and why. ").arg(i);
    QElapsedTimer timer;
    timer.start();
    std::shared_ptr<SpeechStream> stream = synthesis.start(text);
    while (stream->sampleCount() == 0 && !stream->isFinished())
        QThread::usleep(200);
    const double first = timer.nsecsElapsed() / 1e6;
    std::printf("text: %lld characters\n", static_cast<long long>(text.size()));
    std::printf("start to first samples: %.1f ms (%lld samples at %d Hz)\n", first,
                static_cast<long long>(stream->sampleCount()), synthesis.sampleRate());
    if (whole) {
        while (!stream->isFinished())
            QThread::msleep(20);
        const double all = timer.nsecsElapsed() / 1e6;
        std::printf("whole note: %.0f ms for %.0f s of speech, %lld words\n", all,
                    double(stream->sampleCount()) / synthesis.sampleRate(),
                    static_cast<long long>(stream->words().size()));
    } else {
        synthesis.stop();
    }
    return 0;
}
