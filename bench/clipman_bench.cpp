// The clipboard manager's recording: N clipboard changes of distinct 1 MB texts, each through
// the clipboard's change notice as a copy in another program would arrive. The history keeps 20
// entries, so the resident memory after the run should be that of 20 texts, not N. Prints the
// resident memory before and after and the time per change.
//
//   bench_clipman [CHANGES]     CHANGES defaults to 1000

#include "app/ProcessUsage.h"
#include "clipman/ClipHistory.h"
#include "clipman/ClipboardRecorder.h"
#include "common/HeadlessGui.h"

#include <QClipboard>
#include <QElapsedTimer>
#include <QGuiApplication>

#include <cstdio>

using namespace kv;

int main(int argc, char** argv) {
    const auto app = makeHeadlessGuiApplication(argc, argv, PlatformChoice::Always);
    const int changes = argc > 1 ? std::max(1, atoi(argv[1])) : 1000;
    constexpr int kTextChars = 1 << 20;
    clipman::ClipHistory history;
    clipman::ClipboardRecorder recorder(history);
    QClipboard* clipboard = QGuiApplication::clipboard();

    QString text(kTextChars, u'a');
    const qint64 before = ProcessUsage::residentKilobytes();
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < changes; ++i) {
        // A distinct text each time, so that every change is a new entry.
        const QString number = QString::number(i);
        text.replace(0, number.size(), number);
        clipboard->setText(text);
    }
    const qint64 elapsed = timer.elapsed();
    clipboard->clear();
    const qint64 after = ProcessUsage::residentKilobytes();
    qint64 kept = 0;
    for (const QString& entry : history.ClipHistoryTexts())
        kept += entry.size() * 2;
    std::printf("changes: %d of %d characters (%.1f MB of UTF-16 each)\n", changes, kTextChars,
                kTextChars * 2 / 1048576.0);
    std::printf("entries kept: %d (%.1f MB of text)\n", history.size(), kept / 1048576.0);
    std::printf("resident memory: before %.1f MB, after %.1f MB, growth %.1f MB\n", before / 1024.0, after / 1024.0,
                (after - before) / 1024.0);
    std::printf("time: %lld ms in all, %.2f ms per change\n", static_cast<long long>(elapsed),
                double(elapsed) / changes);
    return history.size() == std::min(changes, clipman::ClipHistory::kRecordLimit) ? 0 : 1;
}
