/*
 * Helpers on the in-memory tree: whether a node is worth a note, sorting its objects by offset,
 * and reading node links.
 */
#include "exchange/cherry/CherryTree.h"

#include <algorithm>

namespace kv::exchange::cherry {

bool Node::hasContent() const {
    // Any object counts, even one of kind Other. Text counts only when it is not all whitespace.
    if (!objects.isEmpty())
        return true;
    for (const TextRun& run : runs)
        if (!run.text.trimmed().isEmpty())
            return true;
    return false;
}

void sortObjects(Node& node) {
    std::stable_sort(node.objects.begin(), node.objects.end(),
                     [](const EmbeddedObject& a, const EmbeddedObject& b) { return a.offset < b.offset; });
}

bool parseNodeLink(const QString& link, qint64& id, QString& anchor) {
    if (!link.startsWith(QLatin1String("node ")))
        return false;
    const QString rest = link.mid(5);
    const qsizetype space = rest.indexOf(QLatin1Char(' '));
    bool ok = false;
    // node 42 gives id 42 with no anchor, and node 42 part two gives anchor part two. A bad number
    // returns false.
    id = (space < 0 ? rest : rest.left(space)).toLongLong(&ok);
    if (!ok)
        return false;
    anchor = space < 0 ? QString() : rest.mid(space + 1);
    return true;
}

}  // namespace kv::exchange::cherry
