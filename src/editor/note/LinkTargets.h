#pragma once
// What a link target in a note leads to. Targets are stored as they were given, but only the
// kinds below may ever be followed or written out as live links: a script address
// ("javascript:", "vbscript:", "data:") stays inert text wherever a note is shown or exported.

#include <QString>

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

}  // namespace kv::editor
