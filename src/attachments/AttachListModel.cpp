/*
 * Holds the rows of one folder of one note as a flat Qt table and serves them to the list views.
 * fill reads all records in one store query and turns each into an item carrying its icon index
 * and type name, taken once from the icon source. refreshItem, removeIds and setData then change
 * single rows in place. They keep m_items in the order of the current sort, because refreshItem
 * places new rows by binary search. Thumbnails are built lazily in data() and cached per id, and
 * every path that changes or removes an item drops its cached thumbnail.
 */
#include "attachments/AttachListModel.h"

#include "attachments/AttachStore.h"
#include "attachments/Thumbnail.h"
#include "i18n/OwnText.h"
#include "i18n/Translator.h"
#include "store/DayCount.h"
#include "store/SizeText.h"

#include <QColor>
#include <QFont>
#include <QLocale>
#include <QPainter>

#include <algorithm>

namespace kv {

AttachListModel::AttachListModel(AttachStore& store, AttachIconSource& icons, QObject* parent)
    : QAbstractTableModel(parent), m_store(store), m_icons(icons) {}

// The icon index and type name are looked up once here, so data() never asks the icon source for
// them again.
AttachItem AttachListModel::makeItem(AttachId id, const GetAttachRec& rec) {
    AttachItem item;
    item.id = id;
    item.rec = rec;
    item.iconIndex = m_icons.iconIndex(rec.name, rec.isFolder());
    item.typeName = m_icons.typeName(rec.name, rec.isFolder());
    return item;
}

Status AttachListModel::fill(AttachId note, AttachId folder) {
    // The reset brackets the whole refill, so views see either the old rows or the new ones. On a
    // failed query they see an empty list, and the error is returned only after endResetModel.
    beginResetModel();
    m_note = note;
    m_folder = folder;
    m_items.clear();
    m_thumbs.clear();
    // A drop mark from the previous folder would point at an unrelated row.
    m_dropRow = -1;
    auto records = m_store.ListAttachRecords(note, folder);
    if (records) {
        m_items.reserve(records->size());
        for (const auto& [id, rec] : *records)
            m_items.append(makeItem(id, rec));
        // New rows must be in sort order before refreshItem's binary search runs on them.
        sortItems();
    }
    endResetModel();
    if (!records)
        return records.error();
    return {};
}

void AttachListModel::clear() {
    beginResetModel();
    // Note 0 and folder 0 mean that nothing is shown.
    m_note = 0;
    m_folder = 0;
    m_items.clear();
    m_thumbs.clear();
    endResetModel();
}

void AttachListModel::setSort(AttachSortKey key, AttachSortType type) {
    m_sortKey = key;
    m_sortType = type;
    emit layoutAboutToBeChanged();
    // Persistent indexes, such as the current item and the selection, are remembered by item id
    // and moved to the rows where their items land after sorting. For example, an item at row 0
    // that sorts to row 3 keeps its selection there.
    const QModelIndexList before = persistentIndexList();
    QList<AttachId> ids;
    for (const QModelIndex& index : before)
        ids.append(m_items.value(index.row()).id);
    sortItems();
    QModelIndexList after;
    for (int i = 0; i < before.size(); ++i) {
        const int row = rowOf(ids[i]);
        after.append(row < 0 ? QModelIndex() : index(row, before[i].column()));
    }
    changePersistentIndexList(before, after);
    emit layoutChanged();
    // The header's texts and sort arrow may depend on the sort.
    emit headerDataChanged(Qt::Horizontal, 0, ColumnCount - 1);
}

void AttachListModel::sortItems() {
    const AttachSortKey key = m_sortKey;
    const AttachSortType type = m_sortType;
    // A stable sort keeps the earlier relative order of items the comparator treats as equal.
    std::stable_sort(m_items.begin(), m_items.end(), [key, type](const AttachItem& a, const AttachItem& b) {
        return attachItemBefore(a, b, key, type);
    });
}

void AttachListModel::setThumbnails(bool on) {
    if (m_thumbnails == on)
        return;
    m_thumbnails = on;
    // Only the icon cell of each row changes between thumbnails and icons.
    if (!m_items.isEmpty())
        emit dataChanged(index(0, 0), index(int(m_items.size()) - 1, 0), {Qt::DecorationRole});
}

// A linear scan that answers -1 when the id is not a row.
int AttachListModel::rowOf(AttachId id) const {
    for (int row = 0; row < m_items.size(); ++row) {
        if (m_items[row].id == id)
            return row;
    }
    return -1;
}

void AttachListModel::refreshItem(AttachId id) {
    auto rec = m_store.GetAttach(id);
    const int row = rowOf(id);
    // An item that is gone, or that now sits in another folder, leaves the list; an error from the
    // store counts as gone.
    if (!rec || !*rec || (*rec)->parentFolder != m_folder) {
        if (row >= 0)
            removeIds({id});
        return;
    }
    // Its content may have changed, so the thumbnail is rebuilt on the next paint.
    m_thumbs.remove(id);
    if (row >= 0) {
        m_items[row] = makeItem(id, **rec);
        emit dataChanged(index(row, 0), index(row, ColumnCount - 1));
        return;
    }
    // New rows go where the sort puts them.
    AttachItem item = makeItem(id, **rec);
    // upper_bound needs m_items to be sorted by this same comparator, which fill, setSort and
    // earlier insertions keep. A new item equal to existing ones goes after them.
    const auto at = std::upper_bound(
        m_items.begin(), m_items.end(), item,
        [this](const AttachItem& a, const AttachItem& b) { return attachItemBefore(a, b, m_sortKey, m_sortType); });
    const int position = int(at - m_items.begin());
    beginInsertRows({}, position, position);
    m_items.insert(position, item);
    endInsertRows();
}

void AttachListModel::removeIds(const QList<AttachId>& ids) {
    // Each row is removed in its own begin/end block, because the rows of later ids shift after
    // each removal; ids that are not rows are skipped.
    for (AttachId id : ids) {
        const int row = rowOf(id);
        if (row < 0)
            continue;
        beginRemoveRows({}, row, row);
        m_items.removeAt(row);
        m_thumbs.remove(id);
        endRemoveRows();
    }
}

void AttachListModel::setDropRow(int row) {
    if (row == m_dropRow)
        return;
    const int old = m_dropRow;
    m_dropRow = row;
    // Repaints the row that loses the mark and the row that gets it; -1 and rows out of range are
    // skipped.
    for (int changed : {old, row}) {
        if (changed >= 0 && changed < m_items.size())
            emit dataChanged(index(changed, 0), index(changed, ColumnCount - 1), {Qt::BackgroundRole});
    }
}

void AttachListModel::setHighlight(const QStringList& words) {
    m_highlight = words;
    // Only the font changes: names that match are drawn in bold.
    if (!m_items.isEmpty())
        emit dataChanged(index(0, 0), index(int(m_items.size()) - 1, ColumnCount - 1), {Qt::FontRole});
}

int AttachListModel::rowCount(const QModelIndex& parent) const {
    // A flat table: valid parents have no children.
    return parent.isValid() ? 0 : int(m_items.size());
}

int AttachListModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : ColumnCount;
}

QString AttachListModel::modifiedText(double dayCount) {
    // The stored day count is turned into a date-time and shown as the locale's short date, a
    // space, and its long time.
    const QDateTime time = fromDayCount(dayCount);
    const QLocale locale;
    return locale.toString(time.date(), QLocale::ShortFormat) + QLatin1Char(' ') +
           locale.toString(time.time(), QLocale::LongFormat);
}

QString AttachListModel::toolTip(const AttachItem& item) const {
    QString tip;
    if (!item.rec.note.isEmpty()) {
        // Notes longer than 500 characters are cut to their first 500, followed by " ...".
        tip = item.rec.note.size() > 500 ? item.rec.note.left(500) + QStringLiteral(" ...") : item.rec.note;
        tip += QStringLiteral("\n\n");
    }
    // Folders have no size line.
    if (!item.rec.isFolder())
        tip += i18n::text("attachpanel.size") + QStringLiteral(": ") + SizeText(item.rec.size, QLocale()) +
               QLatin1Char('\n');
    tip +=
        i18n::own(i18n::OwnText::Modified) + QStringLiteral(": ") + modifiedText(item.rec.modified) + QLatin1Char('\n');
    tip += i18n::own(i18n::OwnText::Type) + QStringLiteral(": ") + item.typeName;
    return tip;
}

QImage AttachListModel::thumbnail(const AttachItem& item) const {
    // The cache is mutable, so const data() can fill it; entries live until the item changes, is
    // removed, or the model refills.
    if (auto found = m_thumbs.constFind(item.id); found != m_thumbs.cend())
        return *found;
    QImage picture;
    if (!item.rec.isFolder()) {
        QByteArray stored;
        // File content is read only here, when a view asks for a shown row's decoration. An empty
        // or failed read falls back to the type icon.
        if (auto rec = m_store.GetAttach(item.id, &stored); rec && *rec && !stored.isEmpty())
            picture = LoadPicture(stored);
    }
    if (picture.isNull())
        picture = m_icons.icon(item.iconIndex).pixmap(32, 32).toImage();
    // Every thumbnail is a transparent square of edge kThumbnailEdge with the picture centred. For
    // an edge of 96, a 32 x 32 icon is drawn at (32, 32).
    QImage box(kThumbnailEdge, kThumbnailEdge, QImage::Format_ARGB32_Premultiplied);
    box.fill(Qt::transparent);
    {
        QPainter painter(&box);
        painter.drawImage(kThumbnailEdge / 2 - picture.width() / 2, kThumbnailEdge / 2 - picture.height() / 2, picture);
    }
    m_thumbs.insert(item.id, box);
    return box;
}

QVariant AttachListModel::data(const QModelIndex& index, int role) const {
    // Rows past the end can be asked for while views catch up with a change, and they give no
    // data.
    if (!index.isValid() || index.row() >= m_items.size())
        return {};
    const AttachItem& item = m_items[index.row()];
    switch (role) {
        case Qt::DisplayRole:
            switch (index.column()) {
                case NameColumn:
                    return item.rec.name;
                case SizeColumn:
                    return item.rec.isFolder() ? QString() : SizeText(item.rec.size, QLocale());
                case ModifiedColumn:
                    return modifiedText(item.rec.modified);
                case TypeColumn:
                    return item.typeName;
            }
            return {};
        case Qt::EditRole:
            // Only the name can be edited.
            return index.column() == NameColumn ? QVariant(item.rec.name) : QVariant();
        case Qt::DecorationRole:
            if (index.column() != NameColumn)
                return {};
            // In thumbnails view the name cell shows the picture instead of the type icon.
            if (m_thumbnails)
                return thumbnail(item);
            return m_icons.icon(item.iconIndex);
        case Qt::ToolTipRole:
            return toolTip(item);
        case Qt::TextAlignmentRole:
            return index.column() == SizeColumn ? QVariant(Qt::AlignRight | Qt::AlignVCenter) : QVariant();
        case Qt::FontRole:
            for (const QString& word : m_highlight) {
                // Empty words would match every name, so they are skipped; any one match makes the
                // row bold.
                if (!word.isEmpty() && item.rec.name.contains(word, Qt::CaseInsensitive)) {
                    QFont bold;
                    bold.setBold(true);
                    return bold;
                }
            }
            return {};
        case Qt::BackgroundRole:
            // A translucent blue marks the drag target row.
            if (index.row() == m_dropRow)
                return QColor(51, 153, 255, 90);
            return {};
        case IdRole:
            return item.id;
        case IsFolderRole:
            return item.rec.isFolder();
    }
    return {};
}

QVariant AttachListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal)
        return {};
    if (role == Qt::DisplayRole) {
        switch (section) {
            case NameColumn:
                return i18n::own(i18n::OwnText::Name);
            case SizeColumn:
                return i18n::text("attachpanel.size");
            case ModifiedColumn:
                return i18n::own(i18n::OwnText::Modified);
            case TypeColumn:
                return i18n::own(i18n::OwnText::Type);
        }
    }
    if (role == Qt::TextAlignmentRole && section == SizeColumn)
        return QVariant(Qt::AlignRight | Qt::AlignVCenter);
    return {};
}

Qt::ItemFlags AttachListModel::flags(const QModelIndex& index) const {
    // An invalid index is the empty area of the view: dropping there targets the current folder,
    // unless the list is read-only.
    if (!index.isValid())
        return m_readOnly ? Qt::NoItemFlags : Qt::ItemIsDropEnabled;
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled;
    if (!m_readOnly) {
        if (index.column() == NameColumn)
            flags |= Qt::ItemIsEditable;
        flags |= Qt::ItemIsDropEnabled;  // a file row stands for the current folder
    }
    return flags;
}

bool AttachListModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    // Without a renamer, in-place renames are refused.
    if (role != Qt::EditRole || !index.isValid() || index.column() != NameColumn || !m_renamer)
        return false;
    AttachItem& item = m_items[index.row()];
    // The renamer may store a name other than the one typed, and the row shows the stored name.
    const std::optional<QString> stored = m_renamer(item.id, value.toString());
    if (!stored)
        return false;
    item.rec.name = *stored;
    // The extension may have changed, so the icon, the type name and the thumbnail are renewed.
    item.iconIndex = m_icons.iconIndex(*stored, item.rec.isFolder());
    item.typeName = m_icons.typeName(*stored, item.rec.isFolder());
    m_thumbs.remove(item.id);
    emit dataChanged(this->index(index.row(), 0), this->index(index.row(), ColumnCount - 1));
    return true;
}

}  // namespace kv
