#pragma once
// TimeSeriesChart: a line chart over time on Qt Charts for readings taken while a panel is
// connected (temperatures, radio signal levels). Series are named and may be shown or
// hidden; each point carries the time it was taken; a failed reading leaves a gap (the
// next point starts a new segment of the line); every series keeps at most a bounded
// number of points, the oldest going first; the chart can be written as a 24-bit bitmap.
#include <functional>
#include <optional>
#include <vector>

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

    QChart* chart() const { return chart_; }
    QChartView* view() const { return view_; }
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
    QLineSeries* newSegment(int series);
    void trim(Series& s);
    void updateAxes();
    void fitAxes() const;
    bool valid(int series) const { return series >= 0 && series < int(series_.size()); }

    QChart* chart_ = nullptr;
    QChartView* view_ = nullptr;
    QDateTimeAxis* timeAxis_ = nullptr;
    QValueAxis* valueAxis_ = nullptr;
    std::vector<Series> series_;
    int limit_ = 10000;
    bool autoRange_ = true;
    bool labels_ = false;
    mutable bool axesStale_ = false;
    mutable int axisUpdates_ = 0;
};

} // namespace kyr
