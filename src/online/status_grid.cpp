/*
 * Implements the two display-only tables of the online view, which share their look, their cell
 * creation and their way of storing pictures. Writers compare with what a cell already holds, so
 * repeated polls with the same texts and pictures cause no repainting. Captions and headers are
 * kept as identifiers and looked up again by retranslate, which then refits the widths. Fitting
 * depends on callbacks that list the possible texts; without them it leaves the widths alone.
 */
#include "online/status_grid.h"

#include <QHeaderView>
#include <QStyle>
#include <algorithm>

#include "image/texts.h"
#include "online/state_images.h"

namespace kyr {

namespace {
// Holds the picture's number plus one: picture 3 is stored as 4 and read back as 3. A cell that
// never had a picture has no valid value under this role, which the readers test for.
constexpr int ImageRole = Qt::UserRole + 1;

void setupLook(QTableWidget* t) {
    t->setEditTriggers(QAbstractItemView::NoEditTriggers);
    t->setSelectionMode(QAbstractItemView::NoSelection);
    t->setFocusPolicy(Qt::NoFocus);
    t->setWordWrap(false);
    t->verticalHeader()->hide();
    // The hidden vertical header still sets the row height: a font 16 high gives rows of 22.
    t->verticalHeader()->setDefaultSectionSize(t->fontMetrics().height() + 6);
    t->setIconSize(QSize(20, 20));
    // With no horizontal scroll bar, a column past the edge could not be scrolled to, hence the
    // minimum widths set further down.
    t->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

// Room a cell keeps beside its text: the style's margins at either side and a little air.
int cellPadding(const QTableWidget* t) {
    // For a style margin of 2 this gives 2 * (2 + 1) + 8 = 14.
    return 2 * (t->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, t) + 1) + 8;
}

int widestText(const QFontMetrics& fm, const QStringList& texts) {
    int widest = 0;
    for (const QString& text : texts) widest = std::max(widest, fm.horizontalAdvance(text));
    return widest;
}

// Creates a missing item on first use; setItem passes its ownership to the table. The row and
// column must lie inside the table, which the callers see to.
QTableWidgetItem* cellItem(QTableWidget* t, int row, int column) {
    QTableWidgetItem* it = t->item(row, column);
    if (!it) {
        it = new QTableWidgetItem;
        t->setItem(row, column, it);
    }
    return it;
}
} // namespace

StatusGrid::StatusGrid(const QString& objectName, const QStringList& captionIds, QWidget* parent)
    : QTableWidget(int(captionIds.size()), 2, parent), captionIds_(captionIds) {
    setObjectName(objectName);
    setupLook(this);
    horizontalHeader()->hide();
    horizontalHeader()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    horizontalHeader()->setStretchLastSection(true);
    for (int r = 0; r < rowCount(); ++r) {
        auto* caption = cellItem(this, r, 0);
        caption->setBackground(palette().button());
        cellItem(this, r, 1);
    }
    retranslate();
    // The whole grid shows: a status grid never scrolls.
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The row count is fixed by the captions, so the height is set once.
    setFixedHeight(sizeHint().height());
}

QString StatusGrid::value(int row) const {
    const QTableWidgetItem* it = item(row, 1);
    return it ? it->text() : QString();
}

void StatusGrid::setValue(int row, const QString& text, const QColor& background) {
    if (row < 0 || row >= rowCount()) return;
    QTableWidgetItem* it = cellItem(this, row, 1);
    if (it->text() != text) it->setText(text);
    // An invalid colour clears the background, but only if one is set, to spare a needless change.
    if (background.isValid()) it->setBackground(background);
    else if (it->background().style() != Qt::NoBrush) it->setBackground(QBrush());
}

void StatusGrid::setImage(int row, StateImage image) {
    if (row < 0 || row >= rowCount()) return;
    QTableWidgetItem* it = cellItem(this, row, 1);
    // The validity test matters for a cell without a picture: its missing value reads as 0, which
    // would decode to -1 and could be mistaken for a stored number.
    if (it->data(ImageRole).toInt() - 1 == int(image) && it->data(ImageRole).isValid()) return;
    it->setData(ImageRole, int(image) + 1);
    it->setIcon(StateImageIcon(image));
}

QColor StatusGrid::background(int row) const {
    const QTableWidgetItem* it = item(row, 1);
    return it && it->background().style() != Qt::NoBrush ? it->background().color() : QColor();
}

// The range is cut to the grid, and first greater than last does nothing. Text and background
// colour go, because setValue gets no colour; a picture set by setImage stays.
void StatusGrid::clearValues(int first, int last) {
    for (int r = std::max(0, first); r <= last && r < rowCount(); ++r) setValue(r, QString());
}

GridText StatusGrid::text() const {
    GridText out;
    for (int r = 0; r < rowCount(); ++r) out << QStringList{item(r, 0) ? item(r, 0)->text() : QString(), value(r)};
    return out;
}

void StatusGrid::retranslate() {
    for (int r = 0; r < rowCount(); ++r) cellItem(this, r, 0)->setText(Tr(captionIds_[r]));
    // The caption column must take its new width before fitWidth reads it.
    resizeColumnToContents(0);
    fitWidth();
}

void StatusGrid::setValueTexts(std::function<QStringList()> texts) {
    valueTexts_ = std::move(texts);
    fitWidth();
}

void StatusGrid::fitWidth() {
    if (!valueTexts_) return;
    const int values = widestText(fontMetrics(), valueTexts_()) + cellPadding(this);
    // With a frame of 1, captions 120 wide, a widest value of 80 and padding of 14, the minimum is
    // 2 + 120 + 94 = 216.
    setMinimumWidth(2 * frameWidth() + columnWidth(0) + values);
}

QSize StatusGrid::sizeHint() const {
    // The height is the frame plus every row: a frame of 1 and ten rows of 22 give 222.
    int h = 2 * frameWidth();
    for (int r = 0; r < rowCount(); ++r) h += rowHeight(r);
    return {QTableWidget::sizeHint().width(), h};
}

TableGrid::TableGrid(const QString& objectName, int rows, const QStringList& headerIds, QWidget* parent)
    : QTableWidget(rows, int(headerIds.size()), parent), headerIds_(headerIds) {
    setObjectName(objectName);
    setupLook(this);
    horizontalHeader()->setStretchLastSection(true);
    // No column texts are registered yet, so this sets the titles and leaves the column widths to
    // the owner.
    retranslate();
}

QTableWidgetItem* TableGrid::at(int row, int column) { return cellItem(this, row, column); }

QString TableGrid::cell(int row, int column) const {
    const QTableWidgetItem* it = item(row, column);
    return it ? it->text() : QString();
}

void TableGrid::setCell(int row, int column, const QString& text, const QColor& background) {
    if (row < 0 || row >= rowCount() || column < 0 || column >= columnCount()) return;
    QTableWidgetItem* it = at(row, column);
    if (it->text() != text) it->setText(text);
    if (background.isValid()) it->setBackground(background);
    else if (it->background().style() != Qt::NoBrush) it->setBackground(QBrush());
}

void TableGrid::setCellImage(int row, int column, StateImage image) {
    if (row < 0 || row >= rowCount() || column < 0 || column >= columnCount()) return;
    QTableWidgetItem* it = at(row, column);
    if (it->data(ImageRole).isValid() && it->data(ImageRole).toInt() - 1 == int(image)) return;
    it->setData(ImageRole, int(image) + 1);
    it->setIcon(StateImageIcon(image));
}

StateImage TableGrid::cellImage(int row, int column) const {
    const QTableWidgetItem* it = item(row, column);
    if (!it || !it->data(ImageRole).isValid()) return StateImage::None;
    return StateImage(it->data(ImageRole).toInt() - 1);
}

// Takes every row, hidden ones included, and the texts only; pictures do not appear.
GridText TableGrid::text() const {
    GridText out;
    QStringList header;
    for (int c = 0; c < columnCount(); ++c) header << Tr(headerIds_[c]);
    out << header;
    for (int r = 0; r < rowCount(); ++r) {
        QStringList row;
        for (int c = 0; c < columnCount(); ++c) row << cell(r, c);
        out << row;
    }
    return out;
}

void TableGrid::retranslate() {
    QStringList labels;
    for (const QString& id : headerIds_) labels << (id.isEmpty() ? QString() : Tr(id));
    setHorizontalHeaderLabels(labels);
    fitColumns();
}

void TableGrid::setColumnTexts(int column, std::function<QStringList()> texts) {
    if (column < 0 || column >= columnCount()) return;
    columnTexts_[column] = std::move(texts);
    fitColumns();
}

void TableGrid::fitColumns() {
    // A grid whose owner sets fixed widths registers no texts and is left untouched.
    if (columnTexts_.empty()) return;
    const QFontMetrics fm = fontMetrics();
    const int last = columnCount() - 1;
    int total = 2 * frameWidth();
    for (int c = 0; c <= last; ++c) {
        const auto texts = columnTexts_.find(c);
        if (texts == columnTexts_.end()) {
            // A column without registered texts keeps its present width but still counts towards
            // the minimum.
            total += columnWidth(c);
            continue;
        }
        // The wider of title and texts wins: a title needing 60 and a widest text of 70 with
        // padding 14 give 84.
        const int width = std::max(horizontalHeader()->sectionSizeHint(c),
                                   widestText(fm, texts->second ? texts->second() : QStringList()) + cellPadding(this));
        // The last column stretches from this width up.
        setColumnWidth(c, width);
        total += width;
    }
    setMinimumWidth(total);
}

} // namespace kyr
