/*
 * Holds decoded event rows for a table view of five text columns. Both ways of changing the rows
 * run inside a model reset, so a connected view drops its old indexes and reads everything again.
 * A language change only announces new headers, since the captions are looked up on each request
 * while the cells keep their decoded text.
 */
#include "online/event_list_model.h"

#include "image/texts.h"

namespace kyr {

EventListModel::EventListModel(QObject* parent) : QAbstractTableModel(parent), rows_(1) {
    connect(&TextTable::instance(), &TextTable::languageChanged, this,
            [this] { Q_EMIT headerDataChanged(Qt::Horizontal, 0, columnCount() - 1); });
}

// The table is flat: a valid parent is a cell, and cells have no children, so it gets 0.
int EventListModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(rows_.size()); }

int EventListModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : 5; }

QVariant EventListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= int(rows_.size()) || index.column() >= 5) return QVariant();
    if (role == Qt::DisplayRole || role == Qt::ToolTipRole) return rows_[size_t(index.row())].cells[size_t(index.column())];
    return QVariant();
}

std::array<QString, 5> EventListModel::Captions() {
    return {Tr(QStringLiteral("EVT_col_id")), Tr(QStringLiteral("EVT_col_date")), Tr(QStringLiteral("EVT_col_event")),
            Tr(QStringLiteral("EVT_col_source")), Tr(QStringLiteral("EVT_col_details"))};
}

QVariant EventListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= 5) return QVariant();
    return Captions()[size_t(section)];
}

void EventListModel::setRows(std::vector<EventRow> rows) {
    beginResetModel();
    rows_ = std::move(rows);
    endResetModel();
}

void EventListModel::clearForRead() {
    beginResetModel();
    if (rows_.empty()) rows_.resize(1);
    rows_.resize(1);
    EventRow& first = rows_.front();
    // Stops before index 4, so the details cell is not touched.
    for (size_t c = 0; c < 4; ++c) {
        first.cells[c].clear();
        first.fromPanel[c] = false;
    }
    endResetModel();
}

} // namespace kyr
