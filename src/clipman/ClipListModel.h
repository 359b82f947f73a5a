#pragma once
// The history as a list for the clipboard manager's window: captions shown, full texts as hints,
// drag and drop of texts in and out and of entries within the list.

#include <QAbstractListModel>

namespace kv::clipman {

class ClipHistory;

class ClipListModel : public QAbstractListModel {
    Q_OBJECT
public:
    // The entries being dragged within the list (row numbers, for this model only).
    static constexpr char kRowsMime[] = "application/x-kelvora-clip-rows";

    explicit ClipListModel(ClipHistory& history, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    Qt::DropActions supportedDropActions() const override;
    QStringList mimeTypes() const override;
    // The selected entries' full texts joined without separators, as text.
    QMimeData* mimeData(const QModelIndexList& indexes) const override;
    // Entries of this list move; text from elsewhere becomes new entries. Before the row dropped
    // above or onto, after the row dropped below, at the end on empty space.
    bool dropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column,
                      const QModelIndex& parent) override;

    ClipHistory& history() const { return m_history; }

signals:
    // Rows that a drop placed (moved or inserted), for the view to select.
    void rowsPlaced(int first, int count);

private:
    ClipHistory& m_history;
};

}  // namespace kv::clipman
