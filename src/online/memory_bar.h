#pragma once
// MemoryBar: the strip chart of the input and output history windows. One row per
// channel, one 8-pixel cell per channel and second, drawn straight into an image of fixed
// size (so the history never grows past it): when the cells reach the image's right edge
// (or 3600 columns) the chart starts again from a cleared image. The image is made when
// first needed: a chart never recorded costs no screen-sized bitmap.
#include <array>

#include <QColor>
#include <QImage>
#include <QString>

#include "protocol/online_status.h"

namespace kyr {

class MemoryBar {
public:
    static constexpr int MaxChannels = 64;
    static constexpr int CellWidth = 8;
    static constexpr int Left = 60;
    static constexpr int MaxColumns = 3600;

    MemoryBar(int channels, QSize imageSize);

    int channels() const { return channels_; }
    // Made (cleared, with the names) when first asked for or drawn on.
    const QImage& image() const;
    QSize imageSize() const { return size_; }
    bool hasImage() const { return !image_.isNull(); }
    int column() const { return column_; }
    bool running() const { return running_; }
    QRect rowRect(int channel) const;

    // White image, each row framed in silver with its channel's name.
    void Clear();
    // Fills the cell of the current column (only while running); at the right edge the
    // chart is cleared instead and the sample lost.
    void Plot(int channel, const QColor& colour);
    // Next column; at 3600 back to 0 with a cleared chart.
    void Advance();
    // Starting draws the start line with the time at the current column.
    void SetRunning(bool running, const QString& timeText);
    void SetName(int channel, const QString& name);
    QString name(int channel) const;

private:
    QImage& drawable();
    void drawCleared() const;
    int channels_;
    QSize size_;
    mutable QImage image_;
    int column_ = 0;
    bool running_ = false;
    std::array<QString, MaxChannels> names_;
};

// Cell colours of the two charts (first condition that holds).
QColor InputHistoryColour(const OnlineStateMasks& masks, int input);
QColor OutputHistoryColour(const OnlineStateMasks& masks, int output);

} // namespace kyr
