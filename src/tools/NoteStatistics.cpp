#include "tools/NoteStatistics.h"

#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

namespace kv {

namespace {
bool isSeparator(QChar c) {
    return c == u'\t' || c == u'\n' || c == u'\r' || c == u' ';
}
// Pictures and breaks: items of their own that count no characters and end a run of text.
bool isObject(QChar c) {
    return c == QChar::ObjectReplacementCharacter || c == QChar::LineSeparator || c == QChar::ParagraphSeparator;
}
}  // namespace

NoteStatistics CountStatistics(const QTextDocument& document) {
    NoteStatistics out;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        ++out.paragraphs;
        const QTextLayout* layout = block.layout();
        out.lines += layout && layout->lineCount() > 0 ? layout->lineCount() : 1;
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QString text = it.fragment().text();
            bool afterSeparator = true;  // the start of a run counts like a separator before it
            for (const QChar c : text) {
                if (isObject(c)) {
                    afterSeparator = true;
                    continue;
                }
                ++out.characters;
                if (isSeparator(c)) {
                    afterSeparator = true;
                } else {
                    if (afterSeparator)
                        ++out.words;
                    afterSeparator = false;
                }
            }
        }
    }
    return out;
}

}  // namespace kv
