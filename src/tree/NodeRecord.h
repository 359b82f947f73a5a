#pragma once
// What the tree knows about one node, and the codes shared by the tree operations.

#include <QString>

namespace kv {

// NODE.TYP; Root is the tree's root item, which stands for the file and has no row.
enum class NodeKind : int { Folder = 0, Document = 1, Root = 2 };

// Where an inserted or moved node goes, relative to a target node. The numbers are stored and
// passed around (import, drag and drop), so they stay fixed.
enum class Placement : int { Before = 1, After = 2, FirstChild = 3, LastChild = 4 };

// The identity of the root item; also the ParentID of the top level.
constexpr qint64 RootNodeId = 0;

// Longest title NODE.NAME holds.
constexpr int MaxNodeTitleLength = 255;

struct NodeRecord {
    qint64 id = RootNodeId;
    qint64 parentId = RootNodeId;
    int idx = 0;
    NodeKind kind = NodeKind::Folder;
    bool expanded = false;
    QString name;
    int icon = -1;
    double dateTime = 0;       // day count, local time
    bool hasChildren = false;  // filled by the listing calls, from the ParentID index
};

// One node moved by a tree operation: its new parent and its 0-based place among the new
// siblings, reported once per node in the order the moves were made.
struct NodeMove {
    qint64 id = 0;
    qint64 oldParentId = 0;
    qint64 newParentId = 0;
    int newPosition = 0;
};

// The placement a drop makes, from where it was dropped and on what (the placement table of drag
// and drop). Dropping anywhere on the root item makes the nodes its last children.
enum class DropPosition { Above, On, Below };
Placement dropPlacement(DropPosition position, NodeKind targetKind);

}  // namespace kv
