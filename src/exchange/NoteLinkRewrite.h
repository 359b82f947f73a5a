#pragma once
// Rewrites the links of a copied note to the identities its notes and attachments got in the
// file they were copied into: hyperlink targets "Node:\<id>" (an anchor after the id kept) and
// "Attach:\<id><ext>", and picture names "Attach:\<id><ext>", in the body, the header and the
// footer, table cells included. Targets are read with the one link parser (parseLinkTarget).

#include "common/Result.h"

#include <QByteArray>
#include <QHash>

#include <optional>

namespace kv::exchange {

struct LinkMaps {
    const QHash<qint64, qint64>* nodes = nullptr;        // old note id -> new one
    const QHash<qint64, qint64>* attachments = nullptr;  // old attachment id -> new one (this note's)
};

// The new stored text; nullopt when nothing changed. An empty blob (a note never opened) and a
// note without note or attachment links are left alone without being parsed. Damaged when the
// blob cannot be read.
Result<std::optional<QByteArray>> rewriteNoteLinks(const QByteArray& blob, const LinkMaps& maps);

// One target under the maps; the target itself when the maps do not hold its id.
QString rewrittenTarget(const QString& target, const LinkMaps& maps);

}  // namespace kv::exchange
