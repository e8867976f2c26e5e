#pragma once
// TimeSeriesChart: a line chart over time on Qt Charts for readings taken while a panel is
// connected (temperatures, radio signal levels). Series are named and may be shown or
// hidden; each point carries the time it was taken; a failed reading leaves a gap (the
// next point starts a new segment of the line); every series keeps at most a bounded
// number of points, the oldest going first; the chart can be written as a 24-bit bitmap.
#include <functional>
#include <optional>
#include <vector>

#include <QColor>
#include <QDateTime>
#include <QImage>
#include <QWidget>

QT_BEGIN_NAMESPACE
class QChart;
class QChartView;
class QDateTimeAxis;
class QLineSeries;
class QValueAxis;
QT_END_NAMESPACE

namespace kyr {

class Feedback;

class TimeSeriesChart : public QWidget {
    Q_OBJECT
public:
    explicit TimeSeriesChart(QWidget* parent = nullptr);
    ~TimeSeriesChart() override;

    void setTitle(const QString& title);
    void setValueTitle(const QString& title);   // the left axis
    // Fixed limits of the value axis; without them the axis follows the points shown.
    void setValueRange(double minimum, double maximum);
    void setAutoValueRange();
    // How many points each series keeps (at least 2; default 10000).
    void setHistoryLimit(int points);
    int historyLimit() const { return limit_; }

    // Returns the new series' index.
    int addSeries(const QString& name);
    int seriesCount() const { return int(series_.size()); }
    void setSeriesName(int series, const QString& name);
    QString seriesName(int series) const;
    // A hidden series keeps its points and shows them again when made active.
    void setSeriesActive(int series, bool active);
    bool seriesActive(int series) const;
    void setValueLabelsVisible(bool visible);
    // The chart's own legend (windows with boxes of their own hide it).
    void setLegendVisible(bool visible);
    // The colour of a series' line.
    QColor seriesColour(int series) const;

    void addPoint(int series, const QDateTime& time, double value);
    // A reading that failed: nothing is drawn for it and the line does not join across it.
    void addGap(int series, const QDateTime& time);
    void clear();

    // Points kept and the number of line segments they form.
    int pointCount(int series) const;
    int segmentCount(int series) const;
    // The last point of a series (none when it has none).
    std::optional<QPointF> lastPoint(int series) const;

    // The chart drawn at the widget's current size (at least 320 x 200).
    QImage toImage() const;
    bool saveBmp(const QString& path) const;
    // Saves the chart as the user is told it is saved: the information beep, or the error
    // beep and the box "Błąd zapisu do pliku.". Returns whether it was written.
    bool saveBmpTelling(const QString& path, Feedback* feedback) const;
    // Asks for the file (the chooser gets the default name and the bitmap filter) and saves
    // it as above; nothing when the user cancels.
    void saveBmpAs(const QString& defaultName,
                   const std::function<QString(const QString& fileName, const QString& filter)>& chooseSaveFile,
                   Feedback* feedback) const;

    // The chart and its view are made when the widget is first shown or drawn, or when
    // asked for here; until then the points are kept in the lines alone.
    QChart* chart() const;
    QChartView* view() const;
    bool chartMade() const { return chart_ != nullptr; }
    // How often the axes were fitted to the points so far (for tests). A chart that is
    // not on screen leaves them until it is shown: every point would walk all points.
    int axisUpdates() const { return axisUpdates_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    struct Series {
        QString name;
        bool active = true;
        bool gapPending = false;
        std::vector<QLineSeries*> segments;   // the first carries the legend entry
        int points = 0;
    };
    void build() const;
    void attach(Series& s, QLineSeries* line, bool carriesLegend);
    QLineSeries* newSegment(int series);
    void trim(Series& s);
    void updateAxes();
    void fitAxes() const;
    bool valid(int series) const { return series >= 0 && series < int(series_.size()); }

    mutable QChart* chart_ = nullptr;
    mutable QChartView* view_ = nullptr;
    mutable QDateTimeAxis* timeAxis_ = nullptr;
    mutable QValueAxis* valueAxis_ = nullptr;
    QString title_, valueTitle_;
    double valueMin_ = 0, valueMax_ = 1;
    bool legendVisible_ = true;
    std::vector<Series> series_;
    int limit_ = 10000;
    bool autoRange_ = true;
    bool labels_ = false;
    mutable bool axesStale_ = false;
    mutable int axisUpdates_ = 0;
};

} // namespace kyr
