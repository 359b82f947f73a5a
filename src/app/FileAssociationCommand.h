#pragma once
// "Associate with file extension *.kvr" (ActionFileExt) in the File menu: checked while the
// association points to this program (looked at each time the File menu opens); checking it
// associates, unchecking dissociates.

class QAction;

namespace kv {

class MainWindow;

QAction* addFileAssociationCommand(MainWindow& window);

}  // namespace kv
