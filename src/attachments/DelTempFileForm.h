#pragma once
// The window listing temporary copies that could not be deleted at exit, each with its file
// type's icon, and an Ok button.

#include <QDialog>

class QListWidget;

namespace kv {

class AttachTempFiles;

// TDelTempFileForm in the design.
class DelTempFileForm : public QDialog {
    Q_OBJECT
public:
    DelTempFileForm(const QStringList& paths, QWidget* parent = nullptr);
    QListWidget* list() const { return m_list; }

    // CleanUpRunFolder with its window: deletes what it can, lists the rest (modal), then tries
    // once more. For the main window's close handler.
    static void CleanUpRunFolder(QWidget* parent, AttachTempFiles& files);

private:
    QListWidget* m_list = nullptr;
};

}  // namespace kv
