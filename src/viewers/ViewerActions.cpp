/*
 * Two helpers give viewer commands a uniform setup: one creates, names and attaches an action with
 * a focus-scoped shortcut, and the other sets its caption, title-style tool tip and status hint.
 */
#include "viewers/ViewerActions.h"

#include "i18n/Translator.h"

#include <QAction>
#include <QWidget>

namespace kv {

QAction* makeViewerAction(QWidget* owner, const char* name, QStyle::StandardPixmap icon) {
    auto* action = new QAction(owner);
    // SP_CustomBase, the default, means no icon.
    if (icon != QStyle::SP_CustomBase)
        action->setIcon(owner->style()->standardIcon(icon));
    action->setObjectName(QString::fromLatin1(name));
    action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    owner->addAction(action);
    return action;
}

void setActionTexts(QAction* action, const QString& caption, const QString& hint) {
    action->setText(caption);
    action->setToolTip(i18n::asTitle(caption));
    action->setStatusTip(hint);
}

}  // namespace kv
