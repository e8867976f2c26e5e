/*
 * Draws state samples as coloured cells into one image that is created late. Plot paints a
 * channel's cell at the current column and Advance moves that column, so a caller plots all
 * channels and then advances once. Clear returns to column 0 and repaints the frames and names.
 * Plot and SetRunning draw through drawable, which creates the image on first use; names set
 * earlier wait in names_ and are painted with it.
 */
#include "online/memory_bar.h"

#include <algorithm>

#include <QPainter>

namespace kyr {

namespace {
const QColor Silver(192, 192, 192);
const QColor Tomato(255, 99, 71);
bool bitOf(uint64_t mask, int n) { return n >= 0 && n < 64 && ((mask >> n) & 1) != 0; }
} // namespace

// The requested size is raised when needed, so that ten columns and all rows fit: 64 channels need
// 20 + 22 * 64 + 5 = 1433 pixels of height.
MemoryBar::MemoryBar(int channels, QSize imageSize)
    : channels_(std::clamp(channels, 1, MaxChannels)),
      size_(imageSize.expandedTo(QSize(Left + 10 * CellWidth, 20 + 22 * std::clamp(channels, 1, MaxChannels) + 5))) {}

// Channel 2 runs from y 64 to 84; the next row begins at 86.
QRect MemoryBar::rowRect(int channel) const {
    const int top = 20 + 22 * channel;
    return QRect(QPoint(Left, top), QPoint(size_.width() - 5, top + 20));
}

const QImage& MemoryBar::image() const {
    if (image_.isNull()) {
        image_ = QImage(size_, QImage::Format_RGB32);
        drawCleared();
    }
    return image_;
}

QImage& MemoryBar::drawable() {
    image();
    return image_;
}

void MemoryBar::Clear() {
    column_ = 0;
    // A chart never drawn on stays without its screen-sized image until it is.
    if (!image_.isNull()) drawCleared();
}

void MemoryBar::drawCleared() const {
    image_.fill(Qt::white);
    QPainter p(&image_);
    for (int c = 0; c < channels_; ++c) {
        p.setPen(Silver);
        p.setBrush(Qt::NoBrush);
        p.drawRect(rowRect(c));
        p.setPen(Qt::black);
        p.drawText(QPoint(2, rowRect(c).top() + 5 + p.fontMetrics().ascent()), names_[size_t(c)]);
    }
}

void MemoryBar::Plot(int channel, const QColor& colour) {
    if (!running_ || channel < 0 || channel >= channels_) return;
    const int x = Left + CellWidth * column_;
    // With a width of 1260 the last cell drawn is in column 148 (x 1244 to 1252); column 149 would
    // reach 1260 and clears the chart.
    if (x + CellWidth >= size_.width()) {
        Clear();
        return;
    }
    const QRect row = rowRect(channel);
    const QRect cell(QPoint(x, row.top()), QPoint(x + CellWidth, row.bottom()));
    QPainter p(&drawable());
    p.fillRect(cell, colour);
    p.setPen(Silver);
    p.setBrush(Qt::NoBrush);
    p.drawRect(cell);
}

void MemoryBar::Advance() {
    if (++column_ >= MaxColumns) Clear();
}

void MemoryBar::SetRunning(bool running, const QString& timeText) {
    if (running && !running_) {
        const int x = Left + CellWidth * column_;
        QPainter p(&drawable());
        p.setPen(QPen(Tomato, 2));
        p.drawLine(QPoint(x - 2, 5), QPoint(x - 2, size_.height()));
        p.drawText(QPoint(x, 5 + p.fontMetrics().ascent() - 4), timeText);
    }
    running_ = running;
}

void MemoryBar::SetName(int channel, const QString& name) {
    // Checked against MaxChannels and not channels_, so a name past the last row is kept but not
    // painted.
    if (channel < 0 || channel >= MaxChannels) return;
    names_[size_t(channel)] = name;
    if (channel >= channels_ || image_.isNull()) return;   // drawn with the image when it is made
    QPainter p(&image_);
    const QRect r(0, rowRect(channel).top() + 1, Left - 1, 19);
    p.fillRect(r, Qt::white);
    p.setPen(Qt::black);
    p.drawText(QPoint(2, rowRect(channel).top() + 5 + p.fontMetrics().ascent()), name);
}

QString MemoryBar::name(int channel) const {
    return channel >= 0 && channel < MaxChannels ? names_[size_t(channel)] : QString();
}

// The order of the tests is the priority: an input that is both blocked and violated gets the
// blocked colour.
QColor InputHistoryColour(const OnlineStateMasks& m, int n) {
    if (bitOf(m.inputsBlocked, n)) return QColor(160, 160, 164);
    if (bitOf(m.inputsTamper, n)) return QColor(255, 255, 0);
    if (bitOf(m.inputsFailure, n)) return QColor(255, 165, 0);
    if (bitOf(m.inputsViolated, n)) return QColor(255, 0, 0);
    return QColor(0, 128, 0);
}

QColor OutputHistoryColour(const OnlineStateMasks& m, int n) {
    if (bitOf(m.outputsSecondState, n)) return QColor(255, 165, 0);
    if (bitOf(m.outputsOn, n)) return QColor(255, 0, 0);
    return QColor(0, 128, 0);
}

} // namespace kyr
