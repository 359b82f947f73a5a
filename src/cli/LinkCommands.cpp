// kvrtool links: the link targets and picture names of a note, and whether each leads somewhere.

#include "attachments/AttachStore.h"
#include "cli/CliCommand.h"
#include "cli/CliOpen.h"
#include "editor/links/NoteLinks.h"
#include "editor/note/LinkTargets.h"
#include "store/KnowledgeBase.h"
#include "tree/NodeStore.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTextDocument>

namespace kv::cli {
namespace {

// kind is the name from kindName, used in both the text and JSON output.
struct LinkReport {
    QString kind;
    // true or false for what lives in the file; unset for what only the system can tell.
    std::optional<bool> resolves;
};

// Inert, and any value not listed, falls through to "inert" after the switch.
QString kindName(editor::LinkTargetKind kind) {
    switch (kind) {
        case editor::LinkTargetKind::Node:
            return QStringLiteral("note");
        case editor::LinkTargetKind::Attachment:
            return QStringLiteral("attachment");
        case editor::LinkTargetKind::Anchor:
            return QStringLiteral("anchor");
        case editor::LinkTargetKind::Web:
            return QStringLiteral("web");
        case editor::LinkTargetKind::Mail:
            return QStringLiteral("mail");
        case editor::LinkTargetKind::File:
            return QStringLiteral("file");
        case editor::LinkTargetKind::Inert:
            break;
    }
    return QStringLiteral("inert");
}

// Checks each link of one note. The note's own anchors are given up front, and the anchors of
// other notes are read once per note and kept.
class Resolver {
public:
    Resolver(KnowledgeBase& kb, const QStringList& ownAnchors) : m_kb(kb), m_ownAnchors(ownAnchors) {}

    // The raw target is parsed first; its kind decides which check applies.
    LinkReport check(const editor::NoteLink& link) {
        const editor::LinkTarget target = editor::parseLinkTarget(link.target);
        LinkReport report{kindName(target.kind), std::nullopt};
        switch (target.kind) {
            case editor::LinkTargetKind::Anchor:
                // A bare anchor points into the same note, so it is looked up among that note's
                // own anchors.
                report.resolves = m_ownAnchors.contains(target.anchor);
                break;
            case editor::LinkTargetKind::Node:
                // Short-circuits: a link to note 42 with anchor "intro" resolves only if it has an
                // id, note 42 can be read, and its anchors contain "intro". Anchors are read only
                // when the note exists.
                report.resolves = target.id && noteExists(*target.id) &&
                                  (target.anchor.isEmpty() || anchorsOf(*target.id).contains(target.anchor));
                break;
            case editor::LinkTargetKind::Attachment: {
                // With no id the result holds an empty optional, so resolves is false. With an id,
                // a failed lookup and an absent record both give false.
                const auto record = target.id ? AttachStore(m_kb).GetAttach(*target.id)
                                              : Result<std::optional<GetAttachRec>>(std::nullopt);
                report.resolves = record && record->has_value();
                break;
            }
            case editor::LinkTargetKind::Inert:
                // Inert targets never lead anywhere.
                report.resolves = false;
                break;
            // Web, Mail and File stay unset, and are printed as "?" or null.
            default:
                // A picture without an attachment name is either a web address or a file.
                break;
        }
        return report;
    }

private:
    // Ids of 0 or below are never notes. For a positive id the node must be readable.
    bool noteExists(qint64 id) { return id > 0 && NodeStore(m_kb).node(id).ok(); }
    // A failed anchor read is cached as an empty list, so every anchored link to that note reports
    // missing.
    const QStringList& anchorsOf(qint64 id) {
        auto it = m_anchors.find(id);
        if (it == m_anchors.end())
            it = m_anchors.insert(id, editor::ReadNoteAnchors(m_kb, id).valueOr({}));
        return *it;
    }

    KnowledgeBase& m_kb;
    QStringList m_ownAnchors;
    QHash<qint64, QStringList> m_anchors;
};

int linksCommand(const CliArgs& args) {
    const QString path = args.positional.at(0);
    const auto id = parseId(args.positional.at(1));
    // parseId accepts 0, but 0 is refused here as well as text that is not an id.
    if (!id || *id == 0)
        return fail(path, QStringLiteral("'%1' is not a node id").arg(args.positional.at(1)));
    KnowledgeBase kb;
    if (!openExisting(kb, path, args, OpenFor::Reading))
        return ExitFailure;
    // Any failure of the node lookup is reported as "is not a note".
    if (!NodeStore(kb).node(*id))
        return fail(path, QStringLiteral("%1 is not a note").arg(*id));
    QTextDocument doc;
    if (Status read = editor::ReadNoteInto(kb, *id, doc); !read)
        return fail(path, QStringLiteral("An error occurred. The Document was not loaded."));
    // Own anchors are read separately from the document; a failed read gives an empty list, and
    // same-note anchors then report missing.
    Resolver resolver(kb, editor::ReadNoteAnchors(kb, *id).valueOr({}));
    const QList<editor::NoteLink> links = editor::collectNoteLinks(doc);
    // JSON rows are collected and printed once at the end; text output prints one tab-separated
    // line per link as it goes.
    const bool json = args.has(QStringLiteral("--json"));
    QJsonArray rows;
    for (const editor::NoteLink& link : links) {
        const LinkReport report = resolver.check(link);
        const QString what = link.picture ? QStringLiteral("picture") : QStringLiteral("link");
        if (json) {
            QJsonObject row{{QStringLiteral("type"), what},
                            {QStringLiteral("target"), link.target},
                            {QStringLiteral("kind"), report.kind}};
            // An unset resolves becomes JSON null.
            row.insert(QStringLiteral("resolves"), report.resolves ? QJsonValue(*report.resolves) : QJsonValue());
            rows.append(row);
            continue;
        }
        // Unset shows "?", true shows "ok" and false shows "missing".
        const QString state = !report.resolves   ? QStringLiteral("?")
                              : *report.resolves ? QStringLiteral("ok")
                                                 : QStringLiteral("missing");
        // Only the target is escaped, since it is stored text; the other three fields come from
        // fixed strings.
        printOut(QStringLiteral("%1\t%2\t%3\t%4").arg(what, report.kind, state, printableText(link.target)));
    }
    if (json)
        printOut(QString::fromUtf8(QJsonDocument(rows).toJson(QJsonDocument::Indented)).trimmed());
    return ExitOk;
}

// Exactly two positionals, FILE and the note id, plus the --json flag.
const CliRegistrar links{{QStringLiteral("links"),
                          QStringLiteral("FILE ID [--json]"),
                          QStringLiteral("Lists the link targets and picture names of a note (type, kind, whether "
                                         "it leads to a note, anchor or attachment that exists, target)."),
                          {},
                          {QStringLiteral("--json")},
                          2,
                          2,
                          linksCommand}};

}  // namespace
}  // namespace kv::cli
