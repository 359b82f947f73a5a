#pragma once
// The note text the note benches measure: paragraphs of words with bold, italic and coloured runs,
// and a table, made the same way for every run (a fixed seed); and the best time of a few runs.

#include <QColor>
#include <QElapsedTimer>
#include <QFont>
#include <QRandomGenerator>
#include <QStringList>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextTable>

#include <algorithm>
#include <functional>

namespace kv::bench {

// The shortest of `runs` runs of `work`, in milliseconds.
inline double bestMs(int runs, const std::function<void()>& work) {
    double best = 1e300;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer timer;
        timer.start();
        work();
        best = std::min(best, timer.nsecsElapsed() / 1e6);
    }
    return best;
}

// About `textBytes` characters of text, then a table of `tableRows` rows of 4 cells (none for 0).
inline QString bodyHtml(qsizetype textBytes, int tableRows) {
    static const QStringList words =
        QStringLiteral(
            "the knowledge base keeps notes folders attachments and links between them so that nothing is lost "
            "meeting project budget plan review draft idea reference chapter summary question answer")
            .split(u' ');
    QRandomGenerator random(42);
    QTextDocument doc;
    QTextCursor c(&doc);
    QTextCharFormat plain, bold, italic, colour;
    bold.setFontWeight(QFont::Bold);
    italic.setFontItalic(true);
    colour.setForeground(QColor(0x20, 0x60, 0xA0));
    const QTextCharFormat* formats[] = {&plain, &plain, &plain, &bold, &italic, &colour};
    qsizetype written = 0;
    while (written < textBytes) {
        const int count = 40 + int(random.bounded(80));
        for (int w = 0; w < count; ++w) {
            const QString word = words.at(int(random.bounded(words.size()))) + QLatin1Char(' ');
            c.insertText(word, *formats[random.bounded(6)]);
            written += word.size();
        }
        c.insertBlock();
    }
    if (tableRows > 0) {
        QTextTable* table = c.insertTable(tableRows, 4);
        for (int r = 0; r < tableRows; ++r)
            for (int col = 0; col < 4; ++col)
                table->cellAt(r, col).firstCursorPosition().insertText(QStringLiteral("cell %1.%2").arg(r).arg(col));
    }
    return doc.toHtml();
}

}  // namespace kv::bench
