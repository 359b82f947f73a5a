// The placement table of drag and drop inside the tree.

#include "tree/NodeRecord.h"

namespace kv {

Placement dropPlacement(DropPosition position, NodeKind targetKind) {
    if (targetKind == NodeKind::Root)
        return Placement::LastChild;  // the root item has no siblings
    switch (position) {
        case DropPosition::Above:
            return Placement::Before;
        case DropPosition::On:
            // Documents take no children by drag and drop: dropping on one puts the nodes after it.
            return targetKind == NodeKind::Folder ? Placement::LastChild : Placement::After;
        case DropPosition::Below:
            break;
    }
    return Placement::After;
}

}  // namespace kv
