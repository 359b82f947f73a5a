#pragma once
// The picker of the attachment Import command: the folders of the disk on the left, the files and
// folders of the chosen one on the right (folders first, then by name), several chosen at once.
// Shortcut files (".lnk") are not offered; OK waits for a choice. Double-clicking a folder on the
// right opens it.
//
//   ImportPicker picker(initialFolder, window);
//   if (picker.exec() == QDialog::Accepted) import(picker.selectedPaths());

#include <QDialog>
#include <QStringList>

class QDialogButtonBox;
class QFileSystemModel;
class QModelIndex;
class QSortFilterProxyModel;
class QTimer;
class QTreeView;

namespace kv {

class ImportPicker : public QDialog {
    Q_OBJECT
public:
    ImportPicker(const QString& startFolder, QWidget* parent = nullptr);

    // Absolute paths of the chosen items, in the order the list shows them.
    QStringList selectedPaths() const;
    // The folder the list shows.
    QString currentFolder() const;
    void openFolder(const QString& path);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void folderChosen(const QModelIndex& index);
    void showItemsOf(const QString& path);
    void itemActivated(const QModelIndex& index);
    void updateOk();

    QFileSystemModel* m_folders = nullptr;
    QFileSystemModel* m_entries = nullptr;
    QSortFilterProxyModel* m_shown = nullptr;
    QTreeView* m_folderTree = nullptr;
    QTreeView* m_list = nullptr;
    QDialogButtonBox* m_buttons = nullptr;
    QString m_reveal;  // the folder the tree scrolls to while its parents are read
    QTimer* m_revealTimer = nullptr;
};

}  // namespace kv
