#pragma once
// The images of the note tree, shared by the tree and the side list: root item, document,
// folder, open folder.

#include "tree/NodeRecord.h"

#include <QIcon>

namespace kv::treeicons {

QIcon forNode(NodeKind kind, bool expanded);

}  // namespace kv::treeicons
