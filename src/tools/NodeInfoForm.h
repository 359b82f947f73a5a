#pragma once
// The node properties window (ActionNodeInfo): what the knowledge base holds of one node, shown
// read-only.

#include <functional>

class QAction;
class QWidget;

namespace kv {

class KnowledgeBase;
struct NodeInfo;

// The command; `node` gives the selected node (0 when none or the root is selected).
QAction* makeNodeInfoAction(QWidget* window, KnowledgeBase& kb, std::function<qint64()> node);
void ShowNodeInfo(QWidget* parent, const NodeInfo& info);

}  // namespace kv
