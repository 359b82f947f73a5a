#pragma once
// The archive viewer (RarViewer, and the same for 7z, tar and ISO): one folder level of an
// archive at a time in a detail list of seven columns, stepping into folders and back, and
// extracting the selected entries into a folder or one file under a chosen name. Unsafe names
// and links are refused and listed afterwards. The ZIP viewer builds on it with its edits.

#include "archive/ArchiveExtract.h"
#include "viewers/Viewer.h"

#include <functional>
#include <memory>

class QLabel;
class QTreeWidget;
class QTreeWidgetItem;

namespace kv {

// The questions the archive viewers ask; the defaults show dialogs, tests script them.
struct ArchivePrompts {
    // A folder to extract into, or (for one file) a file path proposing its name; empty: cancel.
    std::function<QString(bool folder, const QString& proposedName)> chooseExtractTarget;
    std::function<std::optional<QString>(const QString& title)> askPassword;
    std::function<OverwriteAnswer(const QString& path)> askOverwrite;
    std::function<bool()> confirmDelete;
    std::function<QStringList()> chooseAddPaths;
    // A folder to add with all it holds; empty: cancel.
    std::function<QString()> chooseAddFolder;
    // The archive's comment as edited; nullopt when cancelled.
    std::function<std::optional<QString>(const QString& comment)> editComment;
    // The entries that were not extracted, one line each.
    std::function<void(const QStringList& lines)> showRefusals;
};

// One list row's texts, in column order (Name, Modified, Compression, Size, CRC32,
// Encryption, Comment).
QStringList archiveRowTexts(const ArchiveEntry& entry);

class ArchiveViewer : public Viewer {
    Q_OBJECT
public:
    ArchiveViewer(ViewerHost& host, const ViewerDocument& document, QWidget* parent = nullptr);
    ~ArchiveViewer() override;

    void setPrompts(const ArchivePrompts& prompts);
    QTreeWidget* list() const { return m_list; }
    QString currentFolder() const { return m_folder; }
    void openFolder(const QString& folder);
    // A double-click: ".." goes up, a folder is entered, a file is extracted.
    void activate(QTreeWidgetItem* item);
    // Full names of the selected rows, ".." left out.
    QStringList selectedNames() const;
    void selectNames(const QStringList& names);
    void extractSelected();
    // The archive's own comment, shown in the status bar.
    QString archiveComment() const { return m_commentText; }
    void retranslate() override;

protected:
    Status showBytes(const QByteArray& bytes) override;
    Result<QByteArray> contentBytes() const override { return m_bytes; }
    bool isModified() const override { return false; }
    void setUnmodified() override {}
    QWidget* focusTarget() const override;

    // The reader of the archive's bytes; the ZIP viewer opens its own.
    virtual Result<ArchiveSource*> openSource(const QByteArray& bytes);
    ArchiveSource* source() const { return m_source.get(); }
    void setSource(std::unique_ptr<ArchiveSource> source);
    // Lists the current folder again (after a change), keeping it when it still exists.
    void reload();
    const ArchivePrompts& prompts() const { return m_prompts; }
    QMenu* editMenu() const { return m_editMenu; }
    void updateActions();
    virtual void selectionChanged() {}
    void setArchiveComment(const QString& comment);

private:
    void showRefusals(const ExtractReport& report);

    QTreeWidget* m_list = nullptr;
    QMenu* m_editMenu = nullptr;
    QAction* m_extract = nullptr;
    QLabel* m_count = nullptr;
    QLabel* m_comment = nullptr;
    QString m_commentText;
    QByteArray m_bytes;
    std::unique_ptr<ArchiveSource> m_source;
    QList<ArchiveEntry> m_entries;
    QString m_folder;
    ArchivePrompts m_prompts;
};

}  // namespace kv
