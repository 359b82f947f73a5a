#pragma once
// The ZIP viewer (ZipViewer): the archive viewer with edits. The archive is held in memory,
// changed there (add files, delete, rename in place, new folder) and written back on Save: into
// the attachment in one transaction, or over the disk file.

#include "viewers/ArchiveViewer.h"

class QTreeWidgetItem;

namespace kv {

class ZipArchive;

class ZipViewer : public ArchiveViewer {
    Q_OBJECT
public:
    ZipViewer(ViewerHost& host, const ViewerDocument& document, QWidget* parent = nullptr);
    ~ZipViewer() override;

    // The commands, as the menu runs them.
    // Files, and folders with everything below them.
    void addPaths(const QStringList& paths);
    // Replaces the archive's comment; saved with the archive.
    void setComment(const QString& comment);
    void deleteSelected();
    // Renames the one selected entry; false when the name is taken or not a plain name.
    bool renameSelected(const QString& newName);
    // The folder made, e.g. "New Folder (2)/".
    QString newFolder();
    void retranslate() override;
    void setAttachmentsReadOnly(bool readOnly) override;

protected:
    Result<ArchiveSource*> openSource(const QByteArray& bytes) override;
    Result<QByteArray> contentBytes() const override;
    bool isModified() const override { return m_modified; }
    void setUnmodified() override { m_modified = false; }
    void selectionChanged() override;

private:
    void changed();
    void updateEditActions();
    ZipArchive* zip() const;
    Status addFolderTree(const QString& base, const QString& diskFolder);

    QAction* m_delete = nullptr;
    QAction* m_rename = nullptr;
    QAction* m_add = nullptr;
    QAction* m_newFolder = nullptr;
    QAction* m_addFolder = nullptr;
    QAction* m_comment = nullptr;
    QString m_renaming;  // the full name of the entry being renamed in place
    bool m_modified = false;
    bool m_readOnly = false;
};

}  // namespace kv
