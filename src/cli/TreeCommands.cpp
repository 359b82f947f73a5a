// kvrtool commands on the note tree: tree, add, rename, move, delete, import-dir.

#include "cli/CliCommand.h"
#include "cli/CliOpen.h"
#include "editor/note/NoteBody.h"
#include "exchange/PageFolderReader.h"
#include "store/DayCount.h"
#include "tree/DirectoryImport.h"
#include "tree/NodeStore.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <optional>
#include <vector>

namespace kv::cli {
namespace {

// Matches only the exact lowercase words, so "Last" or "end" give nullopt.
std::optional<Placement> parsePlacement(const QString& text) {
    if (text == QLatin1String("last"))
        return Placement::LastChild;
    if (text == QLatin1String("first"))
        return Placement::FirstChild;
    if (text == QLatin1String("before"))
        return Placement::Before;
    if (text == QLatin1String("after"))
        return Placement::After;
    return std::nullopt;
}

// --target and --place of add, move and import-dir; prints the problem and answers nullopt.
struct Destination {
    // The defaults place a new node as the last child of the root, which is what add and
    // import-dir do without options.
    qint64 target = RootNodeId;
    Placement placement = Placement::LastChild;
};
// Problems are printed here, so a caller only has to turn nullopt into ExitFailure.
std::optional<Destination> destination(const CliArgs& args, const QString& path) {
    Destination result;
    if (args.has(QStringLiteral("--target"))) {
        const auto target = parseId(args.value(QStringLiteral("--target")));
        if (!target) {
            fail(path,
                 QStringLiteral("--target needs a node ID, not '%1'").arg(args.value(QStringLiteral("--target"))));
            return std::nullopt;
        }
        result.target = *target;
    }
    // --place defaults to "last", and its text is checked even when --target is absent.
    const QString place = args.value(QStringLiteral("--place"), QStringLiteral("last"));
    const auto placement = parsePlacement(place);
    if (!placement) {
        fail(path, QStringLiteral("--place is before, after, first or last, not '%1'").arg(place));
        return std::nullopt;
    }
    result.placement = *placement;
    return result;
}

QString kindName(NodeKind kind) {
    // Any kind other than Document is printed as a folder.
    return kind == NodeKind::Document ? QStringLiteral("note") : QStringLiteral("folder");
}

QString jsonString(const QString& text) {
    // Wraps the text in a one-element array, serializes it and strips the brackets, leaving a
    // quoted, escaped JSON string: a"b becomes ["a\"b"] and then "a\"b".
    const QByteArray array = QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact);
    return QString::fromUtf8(array.mid(1, array.size() - 2));
}

// Prints the branch below `start` (or `start` itself when given) in display order. The walk keeps
// its own stack, so a tree of any depth prints without deep recursion.
int printTree(NodeStore& store, const QString& path, std::optional<NodeRecord> start, bool json) {
    // One Level per depth, holding the siblings at that depth and the index of the next one to
    // print.
    struct Level {
        QList<NodeRecord> nodes;
        qsizetype next = 0;
    };
    std::vector<Level> stack;
    // A given start node is itself printed, at depth 0; otherwise the root's children form the
    // first level and the root is not printed.
    if (start) {
        stack.push_back({{*start}});
    } else {
        auto top = store.children(RootNodeId);
        if (!top)
            return fail(path, top.error().message);
        stack.push_back({*top});
    }
    // All output is built up in out and printed once at the end, so a failure partway prints only
    // the error.
    QString out;
    if (json)
        out += QLatin1Char('[');
    while (!stack.empty()) {
        Level& level = stack.back();
        // A finished level closes its JSON: "]}" ends a node's children array and its object, and
        // a lone "]" closes the outer array once the stack is empty. A single node without
        // children gives [{...,"children":[]}].
        if (level.next >= level.nodes.size()) {
            stack.pop_back();
            if (json)
                out += stack.empty() ? QStringLiteral("]") : QStringLiteral("]}");
            continue;
        }
        const NodeRecord node = level.nodes[level.next++];
        const int depth = int(stack.size()) - 1;
        if (json) {
            // next has already been advanced, so a value above 1 means an earlier sibling was
            // written and a comma is needed.
            if (level.next > 1)
                out += QLatin1Char(',');
            // The node's time as ISO 8601 in local time, to the second, so scripts can read it.
            const QString time = fromDayCount(node.dateTime).toString(Qt::ISODate);
            // The id is written as a bare number and the title and time through jsonString; the
            // children array is left open for the level pushed below.
            out += QStringLiteral("{\"id\":%1,\"kind\":\"%2\",\"title\":%3,\"time\":%4,\"children\":[")
                       .arg(node.id)
                       .arg(kindName(node.kind), jsonString(node.name), jsonString(time));
        } else {
            // Two spaces per depth, so a node two levels below the first level is indented four
            // spaces.
            out += QString(2 * depth, QLatin1Char(' ')) +
                   QStringLiteral("%1 %2 %3\n").arg(node.id).arg(kindName(node.kind), printableText(node.name));
        }
        // A level is pushed for every node, and it is empty when hasChildren is false, so each
        // node's closing brackets come out through the pop path above.
        Level children;
        if (node.hasChildren) {
            auto list = store.children(node.id);
            if (!list)
                return fail(path, list.error().message);
            children.nodes = std::move(*list);
        }
        stack.push_back(std::move(children));
    }
    // Each text line ends in a newline, so the last one is chopped off; an empty tree prints
    // nothing as text and "[]" as JSON.
    if (json)
        printOut(out);
    else if (!out.isEmpty())
        printOut(out.chopped(1));
    return ExitOk;
}

int treeCommand(const CliArgs& args) {
    const QString path = args.positional.at(0);
    std::optional<qint64> root;
    // --root must parse as an ID, and this is checked before the file is opened.
    if (args.has(QStringLiteral("--root"))) {
        root = parseId(args.value(QStringLiteral("--root")));
        if (!root)
            return fail(path, QStringLiteral("--root needs a node ID"));
    }
    KnowledgeBase kb;
    if (!openExisting(kb, path, args, OpenFor::Reading))
        return ExitFailure;
    NodeStore store(kb);
    std::optional<NodeRecord> start;
    // --root equal to RootNodeId is treated like no --root, so the root itself is never looked up.
    if (root && *root != RootNodeId) {
        auto record = store.node(*root);
        if (!record)
            return fail(path, record.error().message);
        start = *record;
    }
    return printTree(store, path, start, args.has(QStringLiteral("--json")));
}

int addCommand(const CliArgs& args) {
    const QString path = args.positional.at(0);
    const bool folder = args.has(QStringLiteral("--folder"));
    // folder equals has(--note) exactly when both or neither are given, and both cases fail.
    if (folder == args.has(QStringLiteral("--note")))
        return fail(path, QStringLiteral("give either --folder TITLE or --note TITLE"));
    const QString title = args.value(folder ? QStringLiteral("--folder") : QStringLiteral("--note"));
    const auto where = destination(args, path);
    if (!where)
        return ExitFailure;
    KnowledgeBase kb;
    if (!openExisting(kb, path, args, OpenFor::Writing))
        return ExitFailure;
    NodeStore store(kb);
    // The new node is stamped with the current time from nowDayCount(), and its ID is printed for
    // scripts to use.
    auto made = store.InsertNode(where->target, where->placement, folder ? NodeKind::Folder : NodeKind::Document, title,
                                 nowDayCount());
    if (!made)
        return fail(path, made.error().message);
    printOut(QString::number(made->id));
    return ExitOk;
}

int renameCommand(const CliArgs& args) {
    const QString path = args.positional.at(0);
    const auto id = parseId(args.positional.at(1));
    if (!id)
        return fail(path, QStringLiteral("'%1' is not a node ID").arg(args.positional.at(1)));
    KnowledgeBase kb;
    if (!openExisting(kb, path, args, OpenFor::Writing))
        return ExitFailure;
    if (Status renamed = NodeStore(kb).renameNode(*id, args.positional.at(2)); !renamed)
        return fail(path, renamed.error().message);
    return ExitOk;
}

int moveCommand(const CliArgs& args) {
    const QString path = args.positional.at(0);
    const auto id = parseId(args.positional.at(1));
    if (!id)
        return fail(path, QStringLiteral("'%1' is not a node ID").arg(args.positional.at(1)));
    // Checked here because destination() would otherwise default the target to the root.
    if (!args.has(QStringLiteral("--target")))
        return fail(path, QStringLiteral("move needs --target ID"));
    const auto where = destination(args, path);
    if (!where)
        return ExitFailure;
    KnowledgeBase kb;
    if (!openExisting(kb, path, args, OpenFor::Writing))
        return ExitFailure;
    // moveNodes takes a list, which here holds the single ID.
    auto moved = NodeStore(kb).moveNodes({*id}, where->target, where->placement);
    if (!moved)
        return fail(path, moved.error().message);
    return ExitOk;
}

int deleteCommand(const CliArgs& args) {
    const QString path = args.positional.at(0);
    QList<qint64> ids;
    // All IDs are parsed before the file is opened, so one bad ID means nothing is deleted; all of
    // them go to deleteNodes in one call.
    for (qsizetype i = 1; i < args.positional.size(); ++i) {
        const auto id = parseId(args.positional.at(i));
        if (!id)
            return fail(path, QStringLiteral("'%1' is not a node ID").arg(args.positional.at(i)));
        ids.append(*id);
    }
    KnowledgeBase kb;
    if (!openExisting(kb, path, args, OpenFor::Writing))
        return ExitFailure;
    if (Status deleted = NodeStore(kb).deleteNodes(ids); !deleted)
        return fail(path, deleted.error().message);
    return ExitOk;
}

int importDirCommand(const CliArgs& args) {
    const QString path = args.positional.at(0);
    // The destination is checked before the knowledge base is opened.
    const auto where = destination(args, path);
    if (!where)
        return ExitFailure;
    KnowledgeBase kb;
    if (!openExisting(kb, path, args, OpenFor::Writing))
        return ExitFailure;
    DirectoryImport import(kb);
    // Links between the pages become links between their notes, pictures and linked files
    // attachments.
    const exchange::PageFolderReader reader(args.positional.at(1), editor::newNoteSettingsFromStore());
    reader.attachTo(import);
    // Positional 1 is the directory, read both by the reader and by run; the number of nodes made
    // is printed.
    auto imported = import.run(args.positional.at(1), where->target, where->placement);
    if (!imported)
        return fail(path, imported.error().message);
    printOut(QString::number(imported->nodeCount));
    return ExitOk;
}  // namespace

// Usage suffix shared by add and import-dir.
const QString kPlaces = QStringLiteral("[--target ID] [--place before|after|first|last]");

const CliRegistrar tree{{QStringLiteral("tree"),
                         QStringLiteral("FILE [--json] [--root ID]"),
                         QStringLiteral("Prints the note tree in display order: ID, kind and title per node."),
                         {QStringLiteral("--root")},
                         {QStringLiteral("--json")},
                         1,
                         1,
                         treeCommand}};
// --folder and --note take the title as their value, so FILE is the only positional.
const CliRegistrar add{
    {QStringLiteral("add"),
     QStringLiteral("FILE --folder|--note TITLE ") + kPlaces,
     QStringLiteral("Adds a folder or note (default: last on the top level); prints its ID."),
     {QStringLiteral("--folder"), QStringLiteral("--note"), QStringLiteral("--target"), QStringLiteral("--place")},
     {},
     1,
     1,
     addCommand}};
const CliRegistrar rename{{QStringLiteral("rename"),
                           QStringLiteral("FILE ID TITLE"),
                           QStringLiteral("Renames a node."),
                           {},
                           {},
                           3,
                           3,
                           renameCommand}};
const CliRegistrar move{{QStringLiteral("move"),
                         QStringLiteral("FILE ID --target ID [--place before|after|first|last]"),
                         QStringLiteral("Moves a node with its branch."),
                         {QStringLiteral("--target"), QStringLiteral("--place")},
                         {},
                         2,
                         2,
                         moveCommand}};
// At least two positionals, with -1 as the most because ID... may repeat.
const CliRegistrar remove{{QStringLiteral("delete"),
                           QStringLiteral("FILE ID..."),
                           QStringLiteral("Deletes nodes with their branches and attachments."),
                           {},
                           {},
                           2,
                           -1,
                           deleteCommand}};
// Exactly two positionals, FILE and DIR.
const CliRegistrar importDir{{QStringLiteral("import-dir"),
                              QStringLiteral("FILE DIR ") + kPlaces,
                              QStringLiteral("Imports a folder: folders and .txt/.md/.html files, with links between "
                                             "them and pictures; prints the number of nodes made."),
                              {QStringLiteral("--target"), QStringLiteral("--place")},
                              {},
                              2,
                              2,
                              importDirCommand}};

}  // namespace
}  // namespace kv::cli
