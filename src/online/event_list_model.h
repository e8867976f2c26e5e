#pragma once
// The rows of the event list as a table model: number, date and time, event, source,
// details. The captions follow the language switch; rows keep the language they were
// decoded in until the next list.
#include <vector>

#include <QAbstractTableModel>

#include "protocol/event_decoder.h"

namespace kyr {

class EventListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit EventListModel(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    // The list as decoded (the list starts with one empty row).
    void setRows(std::vector<EventRow> rows);
    // A read was asked for: only the first row stays, its number, date, event and source
    // emptied and its details kept.
    void clearForRead();

    const std::vector<EventRow>& rows() const { return rows_; }
    // The column captions in the active language.
    static std::array<QString, 5> Captions();

private:
    std::vector<EventRow> rows_;
};

} // namespace kyr
