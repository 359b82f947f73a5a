/*
 * Builds the node properties dialog and the action that opens it. When triggered, the action reads
 * the selected node with ReadNodeInfo and shows NodeInfoForm. On OK it passes the dialog's title
 * and day-count time to ApplyNodeProperties, which wraps them in a ChangeNodePropertiesCommand and
 * pushes it onto the tree model's undo stack. Read and write errors are shown in a message box. A
 * node that no longer exists when it is read ends the action without any message.
 */
#include "tools/NodeInfoForm.h"

#include "i18n/ErrorText.h"
#include "i18n/OwnText.h"
#include "i18n/Translator.h"
#include "store/DayCount.h"
#include "store/KnowledgeBase.h"
#include "store/SizeText.h"
#include "tree/NodeTreeView.h"
#include "tree/TreeModel.h"
#include "tree/TreePanel.h"

#include <QAction>
#include <QDateEdit>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>
#include <QTimeEdit>
#include <QUndoStack>

#include <memory>

namespace kv {

NodeInfoForm::NodeInfoForm(const NodeInfo& info, bool readOnly, QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("NodeInfoForm"));
    setWindowTitle(i18n::text("nodeinfo.title"));
    auto* form = new QFormLayout(this);
    // Each such row is a read-only line edit, for values that are shown but never written back.
    const auto shown = [form](const QString& label, const QString& value) {
        auto* edit = new QLineEdit(value);
        edit->setReadOnly(true);
        form->addRow(label, edit);
    };
    const QLocale locale;
    // The stored day count becomes a local date-time, which is split across the date and time
    // pickers below.
    const QDateTime when = fromDayCount(info.dateTime);
    m_title = new QLineEdit(info.name);
    m_title->setObjectName(QStringLiteral("TitleEdit"));
    m_title->setMinimumWidth(280);
    m_title->setReadOnly(readOnly);
    form->addRow(i18n::text("nodeinfo.name"), m_title);
    shown(i18n::text("nodeinfo.type"), i18n::text(info.isDocument ? "nodeinfo.document" : "nodeinfo.folder"));
    m_date = new QDateEdit(when.date());
    m_date->setObjectName(QStringLiteral("DatePicker"));
    m_date->setCalendarPopup(true);
    m_time = new QTimeEdit(when.time());
    m_time->setObjectName(QStringLiteral("TimePicker"));
    // Seconds are shown only when the locale's long time format contains an 's'; otherwise the
    // picker shows hours and minutes.
    m_time->setDisplayFormat(locale.timeFormat(QLocale::LongFormat).contains(u's') ? QStringLiteral("HH:mm:ss")
                                                                                   : QStringLiteral("HH:mm"));
    m_date->setEnabled(!readOnly);
    m_time->setEnabled(!readOnly);
    auto* pickers = new QHBoxLayout;
    pickers->addWidget(m_date, 1);
    pickers->addWidget(m_time, 1);
    form->addRow(i18n::text("nodeinfo.time"), pickers);
    shown(i18n::text("nodeinfo.id"), QString::number(info.id));
    shown(i18n::text("nodeinfo.children"), locale.toString(info.children));
    // With attachments, the count is followed by SizeText of the top-level files' bytes in
    // parentheses; with none, only a localized 0 is shown.
    shown(i18n::text("nodeinfo.attachments"),
          info.attachments
              ? locale.toString(info.attachments) + QStringLiteral(" (") + SizeText(info.attachedBytes, locale) + u')'
              : locale.toString(0));
    shown(i18n::text("nodeinfo.textSize"), SizeText(info.textBytes, locale));

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    m_ok = buttons->button(QDialogButtonBox::Ok);
    m_ok->setText(i18n::cmd(299));
    // OK starts disabled and Cancel is the default button, so Enter before any edit cancels. The
    // connections below enable OK on the first change, and it stays enabled even if the edit is
    // reverted.
    m_ok->setEnabled(false);
    m_ok->setAutoDefault(false);
    QPushButton* cancel = buttons->button(QDialogButtonBox::Cancel);
    cancel->setText(i18n::cmd(300));
    cancel->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    form->addRow(buttons);
    const auto changed = [this] { m_ok->setEnabled(true); };
    // textEdited fires only for user edits; the pickers' signals fire for any change of value.
    connect(m_title, &QLineEdit::textEdited, this, changed);
    connect(m_date, &QDateEdit::dateChanged, this, changed);
    connect(m_time, &QTimeEdit::timeChanged, this, changed);
}

QString NodeInfoForm::title() const {
    return m_title->text();
}

double NodeInfoForm::dateTime() const {
    // The two pickers are combined into a local QDateTime and converted back to the stored day
    // count.
    return toDayCount(QDateTime(m_date->date(), m_time->time()));
}

Status ApplyNodeProperties(KnowledgeBase& kb, NodeCommandListener* listener, QUndoStack* stack, qint64 id,
                           const QString& name, double dateTime) {
    // outcome is handed to reportFirstTo before the command runs. Both branches run redo() before
    // returning: QUndoStack::push calls it and takes ownership through release(). Without a stack,
    // redo() is called directly and the command is then destroyed, so that change cannot be
    // undone.
    auto command = std::make_unique<ChangeNodePropertiesCommand>(kb, listener, id, name, dateTime);
    Status outcome;
    command->reportFirstTo(&outcome);
    if (stack) {
        stack->push(command.release());
    } else {
        command->redo();
        command.reset();
    }
    return outcome;
}

QAction* makeNodeInfoAction(QWidget* window, KnowledgeBase& kb, TreePanel& tree) {
    auto* action = new QAction(window);
    action->setObjectName(QStringLiteral("ActionNodeInfo"));
    const auto retranslate = [action] {
        action->setText(i18n::text("toolbars.properties"));
        action->setToolTip(i18n::asTitle(i18n::text("toolbars.properties")));
        action->setStatusTip(i18n::own(i18n::OwnText::PropertiesHint));
    };
    retranslate();
    QObject::connect(&i18n::Translator::instance(), &i18n::Translator::languageChanged, action, retranslate);
    // The one selected node, or 0 when none, several or the root item are selected.
    const auto selectedNode = [&tree]() -> qint64 {
        QItemSelectionModel* selection = tree.treeView()->selectionModel();
        if (!selection)
            return 0;
        const QModelIndexList rows = selection->selectedRows();
        // Any count of selected rows other than one gives 0; the callers treat every ID of 0 or
        // below as no node.
        return rows.size() == 1 ? TreeModel::idOf(rows.first()) : 0;
    };
    // This is re-evaluated on selection changes, model resets and row removals. kb and tree are
    // captured by reference, so they must outlive the action.
    const auto update = [action, &kb, selectedNode] { action->setEnabled(kb.isOpen() && selectedNode() > 0); };
    update();
    // The connection is made only if the view has a selection model at this point.
    if (QItemSelectionModel* selection = tree.treeView()->selectionModel())
        QObject::connect(selection, &QItemSelectionModel::selectionChanged, action, update);
    QObject::connect(tree.model(), &QAbstractItemModel::modelReset, action, update);
    QObject::connect(tree.model(), &QAbstractItemModel::rowsRemoved, action, update);
    QObject::connect(action, &QAction::triggered, window, [window, &kb, &tree, selectedNode] {
        const qint64 id = selectedNode();
        // The state is checked again when the action is triggered, because it can change after the
        // action was enabled.
        if (!kb.isOpen() || id <= 0)
            return;
        const auto info = ReadNodeInfo(kb, id);
        // An empty optional returns silently; only a failed read shows a message.
        if (!info || !*info) {
            if (!info)
                QMessageBox::critical(window, i18n::text("nodeinfo.title"), i18n::errorText(info.error()));
            return;
        }
        NodeInfoForm dialog(**info, kb.isReadOnly(), window);
        // Read-only mode is checked again after the modal exec() returns, before anything is
        // written.
        if (dialog.exec() != QDialog::Accepted || kb.isReadOnly())
            return;
        const Status applied =
            ApplyNodeProperties(kb, tree.model(), tree.model()->undoStack(), id, dialog.title(), dialog.dateTime());
        if (!applied)
            QMessageBox::critical(window, i18n::text("nodeinfo.title"), i18n::errorText(applied.error()));
    });
    return action;
}

}  // namespace kv
