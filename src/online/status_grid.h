#pragma once
// A two-column status grid of the online view: row captions (text identifiers, following
// the language) in column 0, values in column 1. Values are plain text; a cell may carry
// a background colour or a state picture.
#include <functional>
#include <map>

#include <QColor>
#include <QStringList>
#include <QTableWidget>

#include "image/diagnostic_report.h"
#include "protocol/online_texts.h"

namespace kyr {

class StatusGrid : public QTableWidget {
    Q_OBJECT
public:
    StatusGrid(const QString& objectName, const QStringList& captionIds, QWidget* parent = nullptr);

    int rows() const { return rowCount(); }
    QString value(int row) const;
    // Writes column 1 of a row; a row outside the grid is ignored. An invalid colour
    // takes the cell's colour off.
    void setValue(int row, const QString& text, const QColor& background = QColor());
    void setImage(int row, StateImage image);
    QColor background(int row) const;
    // Empties column 1 of rows first..last.
    void clearValues(int first, int last);
    // Every text the value column can show (asked again at each language change): the
    // grid is never narrower than its captions and the widest of them.
    void setValueTexts(std::function<QStringList()> texts);

    // The grid as the diagnostic report takes it: caption, value.
    GridText text() const;
    void retranslate();
    QSize sizeHint() const override;

private:
    void fitWidth();
    QStringList captionIds_;
    std::function<QStringList()> valueTexts_;
};

// A grid with a header row and fixed numbered rows (partitions, inputs, outputs, PLC nodes).
class TableGrid : public QTableWidget {
    Q_OBJECT
public:
    TableGrid(const QString& objectName, int rows, const QStringList& headerIds, QWidget* parent = nullptr);
    QString cell(int row, int column) const;
    void setCell(int row, int column, const QString& text, const QColor& background = QColor());
    void setCellImage(int row, int column, StateImage image);
    StateImage cellImage(int row, int column) const;
    GridText text() const;   // header row, then the rows
    void retranslate();
    // Every text a column can show (asked again at each language change): the column is
    // as wide as its title and the widest of them; the last column keeps that much room.
    void setColumnTexts(int column, std::function<QStringList()> texts);

private:
    QTableWidgetItem* at(int row, int column);
    void fitColumns();
    QStringList headerIds_;
    std::map<int, std::function<QStringList()>> columnTexts_;
};

} // namespace kyr
