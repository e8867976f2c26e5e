#pragma once
// TimeSeriesChart: a line chart over time on Qt Charts for readings taken while a panel is
// connected (temperatures, radio signal levels). Series are named and may be shown or
// hidden; each point carries the time it was taken; a failed reading leaves a gap (the
// next point starts a new segment of the line); every series keeps at most a bounded
// number of points, the oldest going first; the chart can be written as a 24-bit bitmap.
//
// The history lives in plain vectors here; the chart on screen holds one page of it, at
// most PageSize sample times, so that a point and a look at the window cost the same
// whether an hour or a week is kept. The chart opens on the newest page and follows new
// points there; the buttons under it page back to the oldest point and forward again.
#include <functional>
#include <limits>
#include <optional>
#include <utility>
#include <vector>

#include <QColor>
#include <QDateTime>
#include <QIcon>
#include <QImage>
#include <QStringList>
#include <QWidget>

QT_BEGIN_NAMESPACE
class QChart;
class QChartView;
class QDateTimeAxis;
class QLabel;
class QLineSeries;
class QPushButton;
class QValueAxis;
QT_END_NAMESPACE

namespace kyr {

class Feedback;

class TimeSeriesChart : public QWidget {
    Q_OBJECT
public:
    // Sample times on one page: the chart holds at most this many points per series.
    static constexpr int PageSize = 100;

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
    // The legend a picture of the chart carries under it while the chart's own is hidden
    // (the window's boxes stand for it on screen): this title, then a mark in its colour and
    // the name of every series shown.
    void setLegendTitle(const QString& title);
    // The texts of that legend in the order drawn: the title, then the shown series' names.
    QStringList pictureLegendTexts() const;
    // The colour of a series' line, and a small square of it for the series' box in a
    // window's own legend.
    QColor seriesColour(int series) const;
    QIcon seriesSwatch(int series) const;

    void addPoint(int series, const QDateTime& time, double value);
    // A reading that failed: nothing is drawn for it and the line does not join across it.
    void addGap(int series, const QDateTime& time);
    void clear();

    // Points kept and the number of line segments they form.
    int pointCount(int series) const;
    int segmentCount(int series) const;
    // The last point of a series (none when it has none).
    std::optional<QPointF> lastPoint(int series) const;

    // Paging. A page is up to PageSize consecutive sample times of all series together.
    void showOldestPage();
    void showOlderPage();
    void showNewerPage();
    void showNewestPage();
    bool onNewestPage() const { return followNewest_; }

    // The chart drawn at the size it has in its window, or would have there when shown
    // (at least 320 x 200), with its legend under it (above), the same picture whether it
    // was ever on screen or not.
    QImage toImage() const;
    // Why it could not be written goes into problem.
    bool saveBmp(const QString& path, QString* problem = nullptr) const;
    // Saves the chart as the user is told it is saved: the information beep, or the error
    // beep and the box "Błąd zapisu do pliku." with the reason. Returns whether it was written.
    bool saveBmpTelling(const QString& path, Feedback* feedback) const;
    // Asks for the file (the chooser gets the default name and the bitmap filter) and saves
    // it as above; nothing when the user cancels.
    void saveBmpAs(const QString& defaultName,
                   const std::function<QString(const QString& fileName, const QString& filter)>& chooseSaveFile,
                   Feedback* feedback) const;

    // The chart and its view are made when the widget is first shown or drawn, or when
    // asked for here (then holding the page as it stands).
    QChart* chart() const;
    QChartView* view() const;
    bool chartMade() const { return chart_ != nullptr; }
    // How often the axes were fitted to the points so far (for tests). A chart that is
    // not on screen leaves them until it is shown.
    int axisUpdates() const { return axisUpdates_; }

    // The paging buttons and the page's time span under the chart.
    QPushButton *oldestPageButton = nullptr, *olderPageButton = nullptr, *newerPageButton = nullptr,
                *newestPageButton = nullptr;
    QLabel* pageLabel = nullptr;

public Q_SLOTS:
    void retranslate();

protected:
    void showEvent(QShowEvent* event) override;

private:
    struct Sample {
        double t;            // ms since the epoch
        double v;
        bool breakBefore;    // a failed reading came between this point and the one before
    };
    struct Series {
        QString name;
        bool active = true;
        bool gapPending = false;
        std::vector<Sample> samples;   // the history from `head` on, oldest first
        size_t head = 0;
        std::vector<QLineSeries*> segments;   // the page on screen; the first carries the legend
        size_t size() const { return samples.size() - head; }
        const Sample* begin() const { return samples.data() + head; }
        const Sample* end() const { return samples.data() + samples.size(); }
    };
    // An inclusive span of sample times.
    struct Span {
        double from = 0, to = 0;
        bool any = false;
        bool operator==(const Span&) const = default;
    };
    Span spanBack(double upTo, bool inclusive) const;
    Span spanForward(double from, bool inclusive, double until = std::numeric_limits<double>::infinity()) const;
    Span currentSpan() const;
    std::optional<double> newestTime() const;
    std::optional<double> oldestTime() const;
    void anchorAt(const Span& span);

    void build() const;
    void attach(Series& s, QLineSeries* line, bool carriesLegend) const;
    QLineSeries* newSegment(int series) const;
    void dropSegment(Series& s) const;
    void trim(Series& s);
    void pageChanged();
    void loadPage() const;
    void showLines(size_t series, const Span& span) const;
    void updateNavigation(const Span& span) const;
    void updateAxes();
    void fitAxes() const;
    void layOutAsShown() const;
    struct PictureLegend;
    PictureLegend pictureLegend(int width) const;
    bool valid(int series) const { return series >= 0 && series < int(series_.size()); }

    mutable QChart* chart_ = nullptr;
    mutable QChartView* view_ = nullptr;
    mutable QDateTimeAxis* timeAxis_ = nullptr;
    mutable QValueAxis* valueAxis_ = nullptr;
    QString title_, valueTitle_, legendTitle_;
    double valueMin_ = 0, valueMax_ = 1;
    bool legendVisible_ = true;
    mutable std::vector<Series> series_;
    int limit_ = 10000;
    bool autoRange_ = true;
    bool labels_ = false;
    bool followNewest_ = true;
    double pageFrom_ = 0, pageTo_ = 0;   // the times an older page being looked at spans
    mutable bool axesStale_ = false;
    mutable bool pageStale_ = true;
    mutable Span shownSpan_;   // the page the lines on screen hold (while not stale)
    mutable std::pair<double, double> shownTimeRange_{0, 0};
    mutable int axisUpdates_ = 0;
};

} // namespace kyr
