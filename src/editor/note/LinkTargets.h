#pragma once
// What a link target in a note leads to, and the one reader of the target text. Targets are
// stored as they were given (less line breaks), but only the kinds below may ever be followed or
// written out as live links: a script address ("javascript:", "vbscript:", "data:") stays inert
// text wherever a note is shown or exported.
//
// Forms, tested in this order, prefixes compared case-sensitively:
//   "#name"               an anchor of the same note
//   "Node:\12"            note 12;  "Node:\12#a#b" its anchor "a#b" (split at the first "#")
//   "Attach:\7.pdf"       attachment 7 (the extension is its name's when the link was made)
//   anything else         an address for the system, a leading "file:///" removed in any case

#include <QString>

#include <optional>

namespace kv::editor {

enum class LinkTargetKind {
    Node,        // "Node:\12", a note of the knowledge base
    Attachment,  // "Attach:\7", a file attached to a note
    Anchor,      // "#name", a place in the same note
    Web,         // http, https, ftp
    Mail,        // mailto
    File,        // file: or a plain path
    Inert,       // anything else, script addresses above all: never followed, never made live
};

LinkTargetKind classifyLinkTarget(const QString& target);

// Whether a target of this kind may be followed or exported as a link.
inline bool isLiveLink(LinkTargetKind kind) {
    return kind != LinkTargetKind::Inert;
}

// A target read into its parts.
struct LinkTarget {
    LinkTargetKind kind = LinkTargetKind::Inert;
    // Node and Attachment: the NODE or ATTACH id; nullopt when the text names none (such a link
    // does nothing).
    std::optional<qint64> id;
    // Anchor: the name; Node: the anchor part after the first "#" (empty without one).
    QString anchor;
    bool hasAnchor = false;  // Node: the target had a "#", even with nothing after it
    // Attachment: the extension with its dot ("" for a folder or a name without one).
    QString extension;
    // Web, Mail, File: what the system is asked to open ("file:///" removed, a path keeping its
    // root "/").
    QString address;
};

LinkTarget parseLinkTarget(const QString& target);

// The target as it is stored: every carriage return and line feed removed, spaces kept.
QString storedLinkTarget(const QString& typed);

QString nodeLinkTarget(qint64 nodeId, const QString& anchor = {});
// "Attach:\" + id + the extension of `name` (the part from its last dot; none for a folder).
QString attachLinkTarget(qint64 attachId, const QString& name, bool isFolder = false);

// The target a note's link gets in an HTML file of its own: attachments go to `filesFolder`
// (the HTML file's base name + ".files"), notes to "<id>.html" with their anchor; anything else
// stays as it is.
QString htmlLinkTarget(const QString& target, const QString& filesFolder);
// Where an attachment picture ("Attach:\7.png") is written beside an HTML file and referenced
// from it: `filesFolder` + "/7.png". Empty for any other picture name.
QString htmlPictureLocation(const QString& pictureName, const QString& filesFolder);

}  // namespace kv::editor
