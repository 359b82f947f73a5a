/*
 * Extracts and wraps the description part of a menu hint; for example, "Open|Opens a file" gives
 * "Opens a file".
 */
#include "app/MenuDescription.h"

namespace kv {

QString menuDescription(const QString& hint) {
    const qsizetype bar = hint.indexOf(u'|');
    return bar < 0 ? hint : hint.mid(bar + 1);
}

QStringList wrapAtBlanks(const QString& text, int width) {
    QStringList lines;
    QString line;
    for (const QString& word : text.split(u' ', Qt::SkipEmptyParts)) {
        // A word goes onto a new line only when the line already holds text, so a word wider than
        // `width` stands alone; with width 5, "aa bb cc" gives "aa bb" (2+1+2 = 5 fits) and then
        // "cc".
        if (!line.isEmpty() && line.size() + 1 + word.size() > width) {
            lines.append(line);
            line.clear();
        }
        line += (line.isEmpty() ? QString() : QStringLiteral(" ")) + word;
    }
    if (!line.isEmpty())
        lines.append(line);
    return lines;
}

QStringList balancedLines(const QString& text) {
    constexpr int widest = 60, narrowest = 30;
    int best = -1;
    qsizetype bestLast = -1;
    for (int width = widest; width >= narrowest; --width) {
        const QStringList lines = wrapAtBlanks(text, width);
        if (lines.size() <= 1)
            return lines;
        const qsizetype last = lines.last().size();
        // Going down in width, a later equal length never replaces the wider one.
        if (last < lines.first().size() && last > bestLast) {
            best = width;
            bestLast = last;
        }
    }
    // When no width left a last line shorter than its first line, the text is wrapped at 60.
    return wrapAtBlanks(text, best < 0 ? widest : best);
}

}  // namespace kv
