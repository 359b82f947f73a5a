#pragma once
// The commands a viewer adds to its menus and tool bar: made the same way in every viewer (an
// object name for tests and tool bars, shortcuts that work while the viewer has the focus).

#include <QStyle>

class QAction;
class QString;
class QWidget;

namespace kv {

// A command of `owner` named `name` ("ActionPrint"), with a standard icon when one is given.
QAction* makeViewerAction(QWidget* owner, const char* name, QStyle::StandardPixmap icon = QStyle::SP_CustomBase);
// Caption, tool tip (the caption as a title) and status-bar hint.
void setActionTexts(QAction* action, const QString& caption, const QString& hint = {});

}  // namespace kv
