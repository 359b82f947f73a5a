#pragma once
// The node properties dialog (TNodeInfoForm) and its command (ActionNodeInfo): the title and
// creation time of one node, editable unless the knowledge base is read-only, with its kind and
// ID shown. OK writes both through the store as one undoable step.

#include "tools/NodeInfo.h"

#include <QDialog>

class QAction;
class QDateEdit;
class QLineEdit;
class QPushButton;
class QTimeEdit;
class QUndoStack;

namespace kv {

class KnowledgeBase;
class TreePanel;

class NodeInfoForm : public QDialog {
    Q_OBJECT
public:
    NodeInfoForm(const NodeInfo& info, bool readOnly, QWidget* parent = nullptr);

    QString title() const;
    // The date picker's day with the time picker's time of day, as a day count.
    double dateTime() const;

    QLineEdit* titleEdit() const { return m_title; }
    QDateEdit* dateEdit() const { return m_date; }
    QTimeEdit* timeEdit() const { return m_time; }
    QPushButton* okButton() const { return m_ok; }

private:
    QLineEdit* m_title = nullptr;
    QDateEdit* m_date = nullptr;
    QTimeEdit* m_time = nullptr;
    QPushButton* m_ok = nullptr;
};

// The command: enabled while a knowledge base is open and exactly one node other than the root
// is selected in the tree.
QAction* makeNodeInfoAction(QWidget* window, KnowledgeBase& kb, TreePanel& tree);

// What OK does: the new title and time as a command on `stack` (written at once without one).
Status ApplyNodeProperties(KnowledgeBase& kb, NodeCommandListener* listener, QUndoStack* stack, qint64 id,
                           const QString& name, double dateTime);

}  // namespace kv
