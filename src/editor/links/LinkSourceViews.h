#pragma once
// The two browsers the hyperlink and picture dialogs share: the file system (home, desktop and
// mounted volumes) and the attachments of one note (folder tree beside the items of the
// selected folder, pictures with their stored thumbnails).

#include <QSplitter>
#include <QWidget>

class QComboBox;
class QFileSystemModel;
class QListWidget;
class QListWidgetItem;
class QSortFilterProxyModel;
class QTreeView;
class QTreeWidget;
class QTreeWidgetItem;

namespace kv {
class KnowledgeBase;
}

namespace kv::editor {

class FileBrowser : public QWidget {
    Q_OBJECT
public:
    // `nameFilters` limits the files shown ("*.png"); folders are always shown, shortcut files
    // of the other platform (".lnk") never.
    explicit FileBrowser(const QStringList& nameFilters = {}, QWidget* parent = nullptr);
    QTreeView* view() const { return m_tree; }

signals:
    // An entry was selected (or double-clicked: `activated`), with its full path.
    void pathSelected(const QString& path, bool isFolder);
    void fileActivated(const QString& path);

private:
    QComboBox* m_roots;
    QFileSystemModel* m_files;
    QSortFilterProxyModel* m_proxy;
    QTreeView* m_tree;
};

class AttachmentBrowser : public QSplitter {
    Q_OBJECT
public:
    AttachmentBrowser(KnowledgeBase& kb, qint64 note, QWidget* parent = nullptr);
    QListWidget* items() const { return m_items; }
    void showFolder(qint64 folder);

signals:
    void attachmentSelected(qint64 id, const QString& name, bool isFolder);
    // A file (not a folder) was double-clicked.
    void fileActivated(qint64 id, const QString& name);

private:
    void fillFolder(QTreeWidgetItem* item);

    KnowledgeBase& m_kb;
    qint64 m_note;
    QTreeWidget* m_folders;
    QListWidget* m_items;
};

}  // namespace kv::editor
