#include "app/FileAssociationCommand.h"

#include "app/FileAssociation.h"

#include <QAction>
#include <QMenu>
#include <QMessageBox>
#include <QSignalBlocker>

namespace kv {

FileAssociationCommand::FileAssociationCommand(QAction* action, QMenu* fileMenu, QWidget* window)
    : QObject(action), m_action(action), m_window(window) {
    // `triggered` comes only from the user; `refresh` sets the mark without acting on it.
    connect(action, &QAction::triggered, this, &FileAssociationCommand::apply);
    connect(fileMenu, &QMenu::aboutToShow, this, &FileAssociationCommand::refresh);
    refresh();
}

void FileAssociationCommand::refresh() {
    const QSignalBlocker blocker(m_action);
    m_action->setChecked(association::isAssociated(association::XdgPlaces::fromEnvironment()));
}

void FileAssociationCommand::apply(bool associate) {
    const auto places = association::XdgPlaces::fromEnvironment();
    const Status done =
        associate ? association::associate(places, association::Program::running()) : association::dissociate(places);
    if (!done)
        QMessageBox::critical(m_window, m_action->text().remove(u'&'), done.error().message);
    refresh();
}

}  // namespace kv
