#pragma once
// The rows of the attachment list: the items of one folder of one note, in four columns (Name,
// Size, Modified, Type), with their icons, type names, tool tips and, in the thumbnails view,
// 96 x 96 pictures made only for rows that are shown. Filling reads the records in one query
// and never touches file content.

#include "attachments/AttachSort.h"
#include "common/Result.h"

#include <QAbstractTableModel>
#include <QHash>
#include <QIcon>
#include <QImage>

#include <functional>
#include <optional>

namespace kv {

class AttachStore;

// Where the list gets its icons and type names (the program asks the system; tests answer
// with fixed values). Index 0 is the generic file, 1 the folder.
class AttachIconSource {
public:
    virtual ~AttachIconSource() = default;
    virtual int iconIndex(const QString& name, bool folder) = 0;
    virtual QIcon icon(int index) const = 0;
    virtual QString typeName(const QString& name, bool folder) = 0;
};

class AttachListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { NameColumn, SizeColumn, ModifiedColumn, TypeColumn, ColumnCount };
    static constexpr int IdRole = Qt::UserRole + 1;
    static constexpr int IsFolderRole = Qt::UserRole + 2;

    AttachListModel(AttachStore& store, AttachIconSource& icons, QObject* parent = nullptr);

    // Replaces the rows with the items of `folder` of `note`, sorted. A missing folder is empty.
    Status fill(AttachId note, AttachId folder);
    void clear();
    AttachId note() const { return m_note; }
    AttachId folder() const { return m_folder; }

    void setSort(AttachSortKey key, AttachSortType type);
    AttachSortKey sortKey() const { return m_sortKey; }
    AttachSortType sortType() const { return m_sortType; }
    // Large pictures for the thumbnails view instead of icons.
    void setThumbnails(bool on);
    void setReadOnly(bool readOnly) { m_readOnly = readOnly; }

    // Renames in place go through this; it answers the stored name, or nullopt to keep the old.
    void setRenamer(std::function<std::optional<QString>(AttachId id, const QString& name)> renamer) {
        m_renamer = std::move(renamer);
    }

    const AttachItem& item(int row) const { return m_items.at(row); }
    int rowOf(AttachId id) const;
    // Adds a row for `id` when it is an item of the current folder, re-reading it when present.
    void refreshItem(AttachId id);
    void removeIds(const QList<AttachId>& ids);
    // The row marked as the target of a drag (-1: none).
    void setDropRow(int row);
    int dropRow() const { return m_dropRow; }
    // The names to highlight (search): rows whose name contains one of them, case-insensitively.
    void setHighlight(const QStringList& words);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

    // Texts shown in cells and tips.
    static QString modifiedText(double dayCount);
    QString toolTip(const AttachItem& item) const;

private:
    AttachItem makeItem(AttachId id, const GetAttachRec& rec);
    void sortItems();
    QImage thumbnail(const AttachItem& item) const;

    AttachStore& m_store;
    AttachIconSource& m_icons;
    AttachId m_note = 0;
    AttachId m_folder = 0;
    QList<AttachItem> m_items;
    AttachSortKey m_sortKey = AttachSortKey::Name;
    AttachSortType m_sortType = AttachSortType::NotSorted;
    bool m_thumbnails = false;
    bool m_readOnly = false;
    QStringList m_highlight;
    int m_dropRow = -1;
    std::function<std::optional<QString>(AttachId, const QString&)> m_renamer;
    mutable QHash<AttachId, QImage> m_thumbs;
};

}  // namespace kv
