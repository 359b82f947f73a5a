/*
 * Presents a ClipHistory to a list view. It reads every entry straight from the history, keeps no
 * rows of its own, and resets whenever the history emits changed(). A drag carries the selected
 * texts as plain text plus a private row list tagged with this model's address. A drop carrying
 * the tag of this same model moves those rows inside the history; any other text becomes one new
 * entry. rowsPlaced then reports where the dropped rows ended, so the window can select them.
 */
#include "clipman/ClipListModel.h"

#include "clipman/ClipHistory.h"

#include <QMimeData>

#include <algorithm>

namespace kv::clipman {

ClipListModel::ClipListModel(ClipHistory& history, QObject* parent) : QAbstractListModel(parent), m_history(history) {
    // The history changes as a whole (recording, loading); the list follows it as a whole.
    connect(&history, &ClipHistory::changed, this, [this] {
        beginResetModel();
        endResetModel();
    });
}

int ClipListModel::rowCount(const QModelIndex& parent) const {
    // The list is flat: no row has children.
    return parent.isValid() ? 0 : m_history.size();
}

QVariant ClipListModel::data(const QModelIndex& index, int role) const {
    // The row is checked against the history's current size rather than trusted, so an index older
    // than the last reset returns nothing.
    if (!index.isValid() || index.row() >= m_history.size())
        return {};
    const ClipEntry& entry = m_history.entries().at(index.row());
    switch (role) {
        case Qt::DisplayRole:
            return entry.caption;
        case Qt::ToolTipRole:
            return ClipHint(entry.text);
        case Qt::UserRole:
            return entry.text;
        default:
            return {};
    }
}

Qt::ItemFlags ClipListModel::flags(const QModelIndex& index) const {
    if (!index.isValid())
        return Qt::ItemIsDropEnabled;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled | Qt::ItemIsDropEnabled;
}

Qt::DropActions ClipListModel::supportedDropActions() const {
    return Qt::CopyAction | Qt::MoveAction;
}

QStringList ClipListModel::mimeTypes() const {
    return {QString::fromLatin1(kRowsMime), QStringLiteral("text/plain")};
}

QMimeData* ClipListModel::mimeData(const QModelIndexList& indexes) const {
    QList<int> rows;
    for (const QModelIndex& index : indexes)
        if (index.isValid() && !rows.contains(index.row()))
            rows.append(index.row());
    std::sort(rows.begin(), rows.end());
    QString text;
    // The list starts with this model's address as a decimal number, followed by " row" for each
    // row, for example "<address> 0 2". The text holds the same rows' texts in the same ascending
    // order.
    QByteArray rowList = QByteArray::number(quintptr(this));
    for (int row : rows) {
        text += m_history.textAt(row);
        rowList += ' ' + QByteArray::number(row);
    }
    auto* data = new QMimeData;
    data->setText(text);
    data->setData(QString::fromLatin1(kRowsMime), rowList);
    return data;
}

bool ClipListModel::dropMimeData(const QMimeData* data, Qt::DropAction action, int row, int,
                                 const QModelIndex& parent) {
    if (!data || action == Qt::IgnoreAction)
        return false;
    // Onto a row: before it. Above or below: the row Qt gives. Empty space: the end.
    if (row < 0)
        row = parent.isValid() ? parent.row() : m_history.size();
    const QList<QByteArray> own = data->data(QString::fromLatin1(kRowsMime)).split(' ');
    // At least one row must follow the tag, and the tag must be this model's address. A row list
    // from any other model falls through and is handled as plain text.
    if (own.size() > 1 && own.first() == QByteArray::number(quintptr(this))) {
        QList<int> rows;
        for (qsizetype i = 1; i < own.size(); ++i)
            rows.append(own[i].toInt());
        const int at = m_history.moveRowsTo(rows, row);
        emit rowsPlaced(at, int(rows.size()));
        return true;
    }
    if (!data->hasText())
        return false;
    const QString text = data->text();
    if (text.isEmpty())
        return false;
    m_history.insertTexts(row, {text});
    // insertTexts appends when row is past the end, but row itself is not clamped here. The min
    // points at the entry that was actually inserted: with 3 entries and row 3, the text goes to
    // row 3 and 3 is reported.
    emit rowsPlaced(std::min(row, m_history.size() - 1), 1);
    return true;
}

}  // namespace kv::clipman
