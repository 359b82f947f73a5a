/*
 * Maps a node kind, and for folders whether they are shown open, to one of four images loaded from
 * the application's resources.
 */
#include "tree/TreeIcons.h"

namespace kv::treeicons {

QIcon forNode(NodeKind kind, bool expanded) {
    // Loaded once, on first use (a QIcon needs the application object).
    static const QIcon root(QStringLiteral(":/tree/icons/root.png"));
    static const QIcon document(QStringLiteral(":/tree/icons/document.png"));
    static const QIcon folder(QStringLiteral(":/tree/icons/folder.png"));
    static const QIcon folderOpen(QStringLiteral(":/tree/icons/folder-open.png"));
    switch (kind) {
        case NodeKind::Root:
            return root;
        case NodeKind::Document:
            return document;
        case NodeKind::Folder:
            return expanded ? folderOpen : folder;
    }
    // A kind outside the three handled cases gives a null icon.
    return {};
}

}  // namespace kv::treeicons
