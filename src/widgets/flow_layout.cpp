/*
 * Arranges items in rows that wrap at the available width. place() holds the whole calculation and
 * serves twice: heightForWidth runs it without moving anything, setGeometry runs it to position
 * the items, so both use the same row breaks. items_ owns the layout items until takeAt hands one
 * back.
 */
#include "widgets/flow_layout.h"

#include <algorithm>

#include <QStyle>
#include <QWidget>

namespace kyr::kit {

FlowLayout::FlowLayout(QWidget* parent) : QLayout(parent) {}

FlowLayout::~FlowLayout() {
    while (QLayoutItem* item = takeAt(0)) delete item;
}

// The layout is wrapped in a widget of its own, which takes ownership of it, so that place()
// handles it as one item. Its margins go, leaving gap() alone to set the distance between blocks.
void FlowLayout::addBlock(QLayout* layout) {
    auto* block = new QWidget;
    layout->setContentsMargins(0, 0, 0, 0);
    block->setLayout(layout);
    addWidget(block);
}

void FlowLayout::addItem(QLayoutItem* item) { items_.append(item); }

QLayoutItem* FlowLayout::takeAt(int index) {
    return index >= 0 && index < items_.size() ? items_.takeAt(index) : nullptr;
}

int FlowLayout::gap() const {
    if (spacing() >= 0) return spacing();
    const QWidget* w = parentWidget();
    return w ? w->style()->pixelMetric(QStyle::PM_LayoutHorizontalSpacing, nullptr, w) : 6;
}

int FlowLayout::heightForWidth(int width) const { return place(QRect(0, 0, width, 0), false); }

void FlowLayout::setGeometry(const QRect& rect) {
    QLayout::setGeometry(rect);
    place(rect, true);
}

QSize FlowLayout::sizeHint() const {
    // All in one row.
    int width = 0, height = 0, shown = 0;
    for (const QLayoutItem* item : items_) {
        if (item->isEmpty()) continue;
        const QSize s = item->sizeHint();
        width += s.width();
        height = std::max(height, s.height());
        ++shown;
    }
    const QMargins m = contentsMargins();
    // Three visible items have two gaps; std::max keeps the count at 0 when none is visible.
    return QSize(width + std::max(0, shown - 1) * gap() + m.left() + m.right(), height + m.top() + m.bottom());
}

QSize FlowLayout::minimumSize() const {
    // The widest single block: everything below one another.
    QSize size;
    for (const QLayoutItem* item : items_)
        if (!item->isEmpty()) size = size.expandedTo(item->minimumSize());
    const QMargins m = contentsMargins();
    return size + QSize(m.left() + m.right(), m.top() + m.bottom());
}

int FlowLayout::place(const QRect& rect, bool apply) const {
    const QMargins m = contentsMargins();
    const QRect area = rect.marginsRemoved(m);
    const int spacingX = gap(), spacingY = gap();
    int x = area.x(), y = area.y(), lineHeight = 0;
    for (QLayoutItem* item : items_) {
        if (item->isEmpty()) continue;
        // At least the item's minimum, but cut to the row's width when a block is wider than the
        // whole area.
        const int width = std::min(std::max(item->sizeHint().width(), item->minimumSize().width()), area.width());
        // right() is the last column inside, hence + 1: in an area from 0 to 199 a block ending at
        // 200 still fits. The first test keeps a row's first block from wrapping and leaving an
        // empty row behind.
        if (x > area.x() && x + width > area.right() + 1) {
            // No room left in this row: the block starts the next one.
            x = area.x();
            y += lineHeight + spacingY;
            lineHeight = 0;
        }
        const int height = item->hasHeightForWidth() ? item->heightForWidth(width) : item->sizeHint().height();
        if (apply) item->setGeometry(QRect(x, y, width, height));
        x += width + spacingX;
        lineHeight = std::max(lineHeight, height);
    }
    return y + lineHeight - rect.y() + m.bottom();
}

} // namespace kyr::kit
