// Outlining every occurrence of a common word in notes of about 100 KB, 1 MB and 10 MB of text
// (MarkOccurrences: time and number of marks), next to a loop of QTextDocument::find over the
// same document in the same run. Each figure is the best of a few runs.
// The find bar marks a slice at a time (15 ms slices, as it does): "sliced ms" is the time of the
// whole marking in slices, "longest slice" the longest the window is held by one of them.
//
//   bench_marks

#include "BenchNotes.h"
#include "editor/note/OccurrenceMarks.h"

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>
#include <cstdio>

using kv::bench::bestMs;
using namespace kv::editor;

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QString word = QStringLiteral("the");
    constexpr int sliceMs = 15;
    std::printf("%-8s %12s %10s %12s %14s %14s %10s\n", "note", "marks ms", "marks", "sliced ms", "longest slice",
                "find loop ms", "found");
    for (const qsizetype bytes : {qsizetype(100) * 1024, qsizetype(1024) * 1024, qsizetype(10) * 1024 * 1024}) {
        QTextDocument doc;
        doc.setHtml(kv::bench::bodyHtml(bytes, 0));
        const int runs = bytes > 2 * 1024 * 1024 ? 2 : 5;
        int marks = 0;
        const double markMs = bestMs(runs, [&] {
            OccurrenceMarks found;
            marks = MarkOccurrences(doc, word, false, false, found);
        });
        double longestSlice = 0;
        const double slicedMs = bestMs(runs, [&] {
            OccurrenceMarks found;
            QElapsedTimer slice;
            double longest = 0;
            for (QTextBlock from = doc.begin(); from.isValid();) {
                slice.start();
                from = MarkOccurrencesFrom(from, word, false, false, QDeadlineTimer(sliceMs), found);
                longest = std::max(longest, slice.nsecsElapsed() / 1e6);
            }
            longestSlice = longest;
        });
        int finds = 0;
        const double findMs = bestMs(runs, [&] {
            finds = 0;
            for (QTextCursor at = doc.find(word, 0); !at.isNull(); at = doc.find(word, at))
                ++finds;
        });
        std::printf("%5lld KB %12.1f %10d %12.1f %14.1f %14.1f %10d\n", static_cast<long long>(bytes / 1024), markMs,
                    marks, slicedMs, longestSlice, findMs, finds);
    }
    return 0;
}
