#include "widgets/time_series_chart.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <QChart>
#include <QChartView>
#include <QCoreApplication>
#include <QDateTimeAxis>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QLegend>
#include <QLegendMarker>
#include <QLineSeries>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QResizeEvent>
#include <QShowEvent>
#include <QStackedLayout>
#include <QStyle>
#include <QStyleOptionTabWidgetFrame>
#include <QTabBar>
#include <QTabWidget>
#include <QValueAxis>
#include <QVBoxLayout>

#include "image/feedback.h"
#include "image/texts.h"
#include "widgets/bmp_file.h"

namespace kyr {

namespace {
const QColor SeriesColours[] = {QColor(220, 20, 60), QColor(30, 144, 255), QColor(34, 139, 34), QColor(255, 140, 0),
                                QColor(138, 43, 226), QColor(0, 139, 139), QColor(139, 69, 19), QColor(105, 105, 105)};

constexpr double NoTime = std::numeric_limits<double>::infinity();

QPushButton* pageButton(QWidget* parent, QHBoxLayout* row, const char* name) {
    auto* b = new QPushButton(parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setEnabled(false);
    row->addWidget(b);
    return b;
}
} // namespace

TimeSeriesChart::TimeSeriesChart(QWidget* parent) : QWidget(parent) {
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    // The view goes above this row when the chart is made.
    auto* row = new QHBoxLayout;
    oldestPageButton = pageButton(this, row, "oldestPageButton");
    olderPageButton = pageButton(this, row, "olderPageButton");
    pageLabel = new QLabel(this);
    pageLabel->setObjectName(QStringLiteral("pageLabel"));
    pageLabel->setAlignment(Qt::AlignCenter);
    row->addWidget(pageLabel, 1);
    newerPageButton = pageButton(this, row, "newerPageButton");
    newestPageButton = pageButton(this, row, "newestPageButton");
    l->addLayout(row);
    connect(oldestPageButton, &QPushButton::clicked, this, &TimeSeriesChart::showOldestPage);
    connect(olderPageButton, &QPushButton::clicked, this, &TimeSeriesChart::showOlderPage);
    connect(newerPageButton, &QPushButton::clicked, this, &TimeSeriesChart::showNewerPage);
    connect(newestPageButton, &QPushButton::clicked, this, &TimeSeriesChart::showNewestPage);
    connect(&TextTable::instance(), &TextTable::languageChanged, this, &TimeSeriesChart::retranslate);
    retranslate();
}

// The chart owns its lines and the view owns the chart; the view is a child of this.
TimeSeriesChart::~TimeSeriesChart() = default;

void TimeSeriesChart::retranslate() {
    oldestPageButton->setText(Tr(QStringLiteral("CAP_chart_oldest_page")));
    olderPageButton->setText(Tr(QStringLiteral("CAP_chart_older_page")));
    newerPageButton->setText(Tr(QStringLiteral("CAP_chart_newer_page")));
    newestPageButton->setText(Tr(QStringLiteral("CAP_chart_newest_page")));
}

void TimeSeriesChart::build() const {
    if (chart_) return;
    auto* self = const_cast<TimeSeriesChart*>(this);
    chart_ = new QChart;
    chart_->legend()->setAlignment(Qt::AlignBottom);
    chart_->legend()->setVisible(legendVisible_);
    chart_->setTitle(title_);
    timeAxis_ = new QDateTimeAxis;
    timeAxis_->setFormat(QStringLiteral("HH:mm:ss"));
    timeAxis_->setTickCount(7);
    valueAxis_ = new QValueAxis;
    valueAxis_->setTitleText(valueTitle_);
    chart_->addAxis(timeAxis_, Qt::AlignBottom);
    chart_->addAxis(valueAxis_, Qt::AlignLeft);
    const QDateTime now = QDateTime::currentDateTime();
    timeAxis_->setRange(now.addSecs(-60), now);
    valueAxis_->setRange(valueMin_, valueMax_);
    for (size_t i = 0; i < series_.size(); ++i) newSegment(int(i));
    view_ = new QChartView(chart_, self);
    view_->setRenderHint(QPainter::Antialiasing);
    static_cast<QVBoxLayout*>(self->layout())->insertWidget(0, view_, 1);
    // Made while the widget is being shown, the view would stay hidden otherwise.
    view_->show();
    pageStale_ = true;
    axesStale_ = true;
}

void TimeSeriesChart::attach(Series& s, QLineSeries* line, bool carriesLegend) const {
    chart_->addSeries(line);
    line->attachAxis(timeAxis_);
    line->attachAxis(valueAxis_);
    line->setVisible(s.active);
    // One legend entry per series: later segments are parts of the same line.
    for (QLegendMarker* m : chart_->legend()->markers(line)) m->setVisible(carriesLegend && s.active);
}

QLineSeries* TimeSeriesChart::newSegment(int index) const {
    Series& s = series_[size_t(index)];
    auto* line = new QLineSeries;
    line->setName(s.name);
    line->setColor(seriesColour(index));
    line->setPointLabelsVisible(labels_ && s.active);
    line->setPointLabelsFormat(QStringLiteral("@yPoint"));
    line->setPointsVisible(true);
    line->setVisible(s.active);
    attach(s, line, s.segments.empty());
    s.segments.push_back(line);
    return line;
}

// The last segment of a series' page goes (never the first, which carries the legend).
void TimeSeriesChart::dropSegment(Series& s) const {
    QLineSeries* line = s.segments.back();
    chart_->removeSeries(line);
    delete line;
    s.segments.pop_back();
}

QChart* TimeSeriesChart::chart() const {
    build();
    if (pageStale_) loadPage();
    return chart_;
}

QChartView* TimeSeriesChart::view() const {
    build();
    if (pageStale_) loadPage();
    return view_;
}

void TimeSeriesChart::setLegendVisible(bool visible) {
    legendVisible_ = visible;
    if (chart_) chart_->legend()->setVisible(visible);
}

void TimeSeriesChart::setLegendTitle(const QString& title) { legendTitle_ = title; }

QColor TimeSeriesChart::seriesColour(int series) const {
    return SeriesColours[size_t(std::max(0, series)) % std::size(SeriesColours)];
}

QIcon TimeSeriesChart::seriesSwatch(int series) const {
    QPixmap swatch(12, 12);
    swatch.fill(seriesColour(series));
    return QIcon(swatch);
}

void TimeSeriesChart::setTitle(const QString& title) {
    title_ = title;
    if (chart_) chart_->setTitle(title);
}

void TimeSeriesChart::setValueTitle(const QString& title) {
    valueTitle_ = title;
    if (valueAxis_) valueAxis_->setTitleText(title);
}

void TimeSeriesChart::setValueRange(double minimum, double maximum) {
    autoRange_ = false;
    valueMin_ = minimum;
    valueMax_ = maximum;
    if (valueAxis_) valueAxis_->setRange(minimum, maximum);
}

void TimeSeriesChart::setAutoValueRange() {
    autoRange_ = true;
    updateAxes();
}

void TimeSeriesChart::setHistoryLimit(int points) {
    limit_ = std::max(2, points);
    for (Series& s : series_) trim(s);
    pageChanged();
    updateAxes();
}

int TimeSeriesChart::addSeries(const QString& name) {
    Series added;
    added.name = name;
    series_.push_back(std::move(added));
    const int index = int(series_.size()) - 1;
    if (chart_) newSegment(index);
    return index;
}

void TimeSeriesChart::setSeriesName(int series, const QString& name) {
    if (!valid(series)) return;
    Series& s = series_[size_t(series)];
    s.name = name;
    for (QLineSeries* l : s.segments) l->setName(name);
}

QString TimeSeriesChart::seriesName(int series) const { return valid(series) ? series_[size_t(series)].name : QString(); }

void TimeSeriesChart::setSeriesActive(int series, bool active) {
    if (!valid(series)) return;
    Series& s = series_[size_t(series)];
    if (s.active == active) return;
    s.active = active;
    for (size_t i = 0; i < s.segments.size(); ++i) {
        s.segments[i]->setVisible(active);
        for (QLegendMarker* m : chart_->legend()->markers(s.segments[i])) m->setVisible(active && i == 0);
    }
    updateAxes();
}

bool TimeSeriesChart::seriesActive(int series) const { return valid(series) && series_[size_t(series)].active; }

void TimeSeriesChart::setValueLabelsVisible(bool visible) {
    labels_ = visible;
    for (Series& s : series_)
        for (QLineSeries* l : s.segments) l->setPointLabelsVisible(visible && s.active);
}

void TimeSeriesChart::addPoint(int series, const QDateTime& time, double value) {
    if (!valid(series) || !std::isfinite(value)) {
        addGap(series, time);
        return;
    }
    Series& s = series_[size_t(series)];
    const Sample sample{double(time.toMSecsSinceEpoch()), value, s.gapPending};
    s.gapPending = false;
    if (s.size() == 0 || s.samples.back().t <= sample.t) {
        s.samples.push_back(sample);
    } else {
        // A clock set back: the point still goes in time order.
        const auto at = std::upper_bound(s.samples.begin() + std::ptrdiff_t(s.head), s.samples.end(), sample.t,
                                         [](double t, const Sample& x) { return t < x.t; });
        s.samples.insert(at, sample);
    }
    trim(s);
    if (chart_ && isVisible() && !pageStale_) {
        // On screen: the page moves on by this point's time, or only this line changes.
        const Span span = currentSpan();
        if (!(span == shownSpan_)) {
            loadPage();
        } else {
            showLines(size_t(series), span);
            if (!followNewest_) updateNavigation(span);
        }
    } else {
        pageStale_ = true;
    }
    updateAxes();
}

void TimeSeriesChart::addGap(int series, const QDateTime&) {
    if (!valid(series)) return;
    series_[size_t(series)].gapPending = true;
}

void TimeSeriesChart::trim(Series& s) {
    if (s.size() > size_t(limit_)) s.head = s.samples.size() - size_t(limit_);
    // The dropped points leave the vector in one move once they are half of it.
    if (s.head >= 64 && s.head * 2 >= s.samples.size()) {
        s.samples.erase(s.samples.begin(), s.samples.begin() + std::ptrdiff_t(s.head));
        s.head = 0;
    }
}

void TimeSeriesChart::clear() {
    for (Series& s : series_) {
        s.samples.clear();
        s.head = 0;
        s.gapPending = false;
    }
    followNewest_ = true;
    pageChanged();
    updateAxes();
}

int TimeSeriesChart::pointCount(int series) const { return valid(series) ? int(series_[size_t(series)].size()) : 0; }

int TimeSeriesChart::segmentCount(int series) const {
    if (!valid(series)) return 0;
    const Series& s = series_[size_t(series)];
    if (s.size() == 0) return 0;
    int n = 1;
    for (const Sample* p = s.begin() + 1; p != s.end(); ++p) n += p->breakBefore ? 1 : 0;
    return n;
}

std::optional<QPointF> TimeSeriesChart::lastPoint(int series) const {
    if (!valid(series) || series_[size_t(series)].size() == 0) return std::nullopt;
    const Sample& last = series_[size_t(series)].samples.back();
    return QPointF(last.t, last.v);
}

// --- Paging -------------------------------------------------------------------------------

// Up to PageSize distinct sample times of all series, going back from `upTo`.
TimeSeriesChart::Span TimeSeriesChart::spanBack(double upTo, bool inclusive) const {
    std::vector<const Sample*> cursor(series_.size());   // one past the next sample to take
    for (size_t i = 0; i < series_.size(); ++i) {
        const Series& s = series_[i];
        cursor[i] = inclusive ? std::upper_bound(s.begin(), s.end(), upTo, [](double t, const Sample& x) { return t < x.t; })
                              : std::lower_bound(s.begin(), s.end(), upTo, [](const Sample& x, double t) { return x.t < t; });
    }
    Span span;
    for (int n = 0; n < PageSize; ++n) {
        double next = -NoTime;
        for (size_t i = 0; i < series_.size(); ++i)
            if (cursor[i] != series_[i].begin()) next = std::max(next, (cursor[i] - 1)->t);
        if (next == -NoTime) break;
        if (!span.any) span.to = next;
        span.any = true;
        span.from = next;
        for (size_t i = 0; i < series_.size(); ++i)
            while (cursor[i] != series_[i].begin() && (cursor[i] - 1)->t == next) --cursor[i];
    }
    return span;
}

// Up to PageSize distinct sample times of all series, going on from `from` (up to `until`).
TimeSeriesChart::Span TimeSeriesChart::spanForward(double from, bool inclusive, double until) const {
    std::vector<const Sample*> cursor(series_.size());   // the next sample to take
    for (size_t i = 0; i < series_.size(); ++i) {
        const Series& s = series_[i];
        cursor[i] = inclusive ? std::lower_bound(s.begin(), s.end(), from, [](const Sample& x, double t) { return x.t < t; })
                              : std::upper_bound(s.begin(), s.end(), from, [](double t, const Sample& x) { return t < x.t; });
    }
    Span span;
    for (int n = 0; n < PageSize; ++n) {
        double next = NoTime;
        for (size_t i = 0; i < series_.size(); ++i)
            if (cursor[i] != series_[i].end()) next = std::min(next, cursor[i]->t);
        if (next == NoTime || next > until) break;
        if (!span.any) span.from = next;
        span.any = true;
        span.to = next;
        for (size_t i = 0; i < series_.size(); ++i)
            while (cursor[i] != series_[i].end() && cursor[i]->t == next) ++cursor[i];
    }
    return span;
}

TimeSeriesChart::Span TimeSeriesChart::currentSpan() const {
    if (followNewest_) return spanBack(NoTime, true);
    const Span older = spanForward(pageFrom_, true, pageTo_);
    if (older.any) return older;
    // Its points have all gone from the history since: the oldest page left.
    const std::optional<double> oldest = oldestTime();
    return oldest ? spanForward(*oldest, true) : Span{};
}

std::optional<double> TimeSeriesChart::newestTime() const {
    std::optional<double> t;
    for (const Series& s : series_)
        if (s.size() > 0) t = std::max(t.value_or(-NoTime), s.samples.back().t);
    return t;
}

std::optional<double> TimeSeriesChart::oldestTime() const {
    std::optional<double> t;
    for (const Series& s : series_)
        if (s.size() > 0) t = std::min(t.value_or(NoTime), s.begin()->t);
    return t;
}

// Looks at the page `span`; the page that reaches the newest point follows new points.
void TimeSeriesChart::anchorAt(const Span& span) {
    const std::optional<double> newest = newestTime();
    followNewest_ = !span.any || !newest || span.to >= *newest;
    pageFrom_ = span.from;
    pageTo_ = span.to;
    pageChanged();
    updateAxes();
}

void TimeSeriesChart::showOldestPage() {
    if (const std::optional<double> oldest = oldestTime()) anchorAt(spanForward(*oldest, true));
}

void TimeSeriesChart::showOlderPage() {
    const Span span = currentSpan();
    if (!span.any) return;
    const Span older = spanBack(span.from, false);
    if (older.any) anchorAt(older);
}

void TimeSeriesChart::showNewerPage() {
    if (followNewest_) return;
    const Span span = currentSpan();
    const Span newer = span.any ? spanForward(span.to, false) : Span{};
    if (newer.any) anchorAt(newer);
    else showNewestPage();
}

void TimeSeriesChart::showNewestPage() {
    anchorAt(spanBack(NoTime, true));
}

namespace {
// The samples of one series that fall on the page.
template <class Point>
std::pair<const Point*, const Point*> onPage(const Point* first, const Point* last, double from, double to, int most) {
    const Point* a = std::lower_bound(first, last, from, [](const Point& x, double t) { return x.t < t; });
    const Point* b = std::upper_bound(a, last, to, [](double t, const Point& x) { return t < x.t; });
    if (b - a > most) a = b - most;   // several points at one time
    return {a, b};
}
} // namespace

// The history changed other than by a point at its end: the lines on screen are loaded
// again now, or when the chart is next shown or drawn.
void TimeSeriesChart::pageChanged() {
    pageStale_ = true;
    if (chart_ && isVisible()) loadPage();
}

// The lines on screen take the page's points.
void TimeSeriesChart::loadPage() const {
    if (!chart_) return;
    pageStale_ = false;
    const Span span = currentSpan();
    for (size_t i = 0; i < series_.size(); ++i) showLines(i, span);
    shownSpan_ = span;
    updateNavigation(span);
}

// One series' points on the page, one line per run between gaps. A line changes only as
// much as it must: when the page moves on by a point, its oldest point goes and the new
// one is added, so that the chart does not take all its points again.
void TimeSeriesChart::showLines(size_t index, const Span& span) const {
    Series& s = series_[index];
    std::vector<QList<QPointF>> runs(1);
    if (span.any) {
        const auto [a, b] = onPage(s.begin(), s.end(), span.from, span.to, PageSize);
        for (const Sample* p = a; p != b; ++p) {
            if (p != a && p->breakBefore) runs.emplace_back();
            runs.back().append(QPointF(p->t, p->v));
        }
    }
    while (s.segments.size() < runs.size()) newSegment(int(index));
    while (s.segments.size() > runs.size()) dropSegment(s);
    for (size_t k = 0; k < runs.size(); ++k) {
        QLineSeries* line = s.segments[k];
        const QList<QPointF>& want = runs[k];
        const QList<QPointF> has = line->points();
        if (has == want) continue;
        // The line's newest points are the first ones wanted: drop the older, add the rest.
        qsizetype drop = 0;
        if (!want.isEmpty()) {
            while (drop < has.size() && has[drop].x() < want.front().x()) ++drop;
        }
        const qsizetype kept = has.size() - drop;
        if (!want.isEmpty() && kept > 0 && kept <= want.size() && std::equal(has.begin() + drop, has.end(), want.begin())) {
            if (drop > 0) line->removePoints(0, int(drop));
            if (kept < want.size()) line->append(want.mid(kept));
        } else {
            line->replace(want);
        }
    }
}

void TimeSeriesChart::updateNavigation(const Span& span) const {
    const std::optional<double> oldest = oldestTime(), newest = newestTime();
    const bool older = span.any && oldest && *oldest < span.from;
    const bool newer = !followNewest_ && span.any && newest && *newest > span.to;
    oldestPageButton->setEnabled(older);
    olderPageButton->setEnabled(older);
    newerPageButton->setEnabled(newer);
    newestPageButton->setEnabled(newer);
    const QString format = QStringLiteral("dd.MM.yyyy HH:mm:ss");
    pageLabel->setText(span.any ? QStringLiteral("%1 \u2013 %2")
                                      .arg(QDateTime::fromMSecsSinceEpoch(qint64(span.from)).toString(format),
                                           QDateTime::fromMSecsSinceEpoch(qint64(span.to)).toString(format))
                                : QString());
}

// --- Axes and drawing -----------------------------------------------------------------------

void TimeSeriesChart::updateAxes() {
    // Hidden (its window closed, or on a tab not shown): fitted when it is shown or drawn.
    axesStale_ = true;
    if (chart_ && isVisible()) fitAxes();
}

void TimeSeriesChart::showEvent(QShowEvent* event) {
    // The chart itself is made when first shown: a window never opened costs none of it.
    build();
    QWidget::showEvent(event);
    if (pageStale_) loadPage();
    if (axesStale_) fitAxes();
}

void TimeSeriesChart::fitAxes() const {
    build();
    axesStale_ = false;
    ++axisUpdates_;
    const Span span = currentSpan();
    if (!span.any) return;
    double tMin = span.from, tMax = span.to, vMin = 0, vMax = 0;
    bool anyValue = false;
    for (const Series& s : series_) {
        if (!s.active) continue;
        const auto [a, b] = onPage(s.begin(), s.end(), span.from, span.to, PageSize);
        for (const Sample* p = a; p != b; ++p) {
            vMin = anyValue ? std::min(vMin, p->v) : p->v;
            vMax = anyValue ? std::max(vMax, p->v) : p->v;
            anyValue = true;
        }
    }
    if (tMax - tMin < 60000) tMin = tMax - 60000;
    // Most points of a pass leave the ranges as they were: the axes are not touched then.
    if (tMin != shownTimeRange_.first || tMax != shownTimeRange_.second) {
        shownTimeRange_ = {tMin, tMax};
        timeAxis_->setRange(QDateTime::fromMSecsSinceEpoch(qint64(tMin)), QDateTime::fromMSecsSinceEpoch(qint64(tMax)));
    }
    if (autoRange_ && anyValue) {
        const double pad = std::max(0.5, (vMax - vMin) * 0.05);
        if (vMin - pad != valueAxis_->min() || vMax + pad != valueAxis_->max()) valueAxis_->setRange(vMin - pad, vMax + pad);
    }
}

namespace {
// Where a tab widget puts its pages, worked out as the tab widget does it itself when shown
// (hidden, it leaves its pages where they were, nowhere for a window never opened).
QRect tabPagesRect(const QTabWidget* tabs) {
    QStyleOptionTabWidgetFrame option;
    option.initFrom(tabs);
    option.lineWidth = tabs->documentMode() ? 0 : tabs->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, tabs);
    const bool rounded = tabs->tabShape() == QTabWidget::Rounded;
    switch (tabs->tabPosition()) {
    case QTabWidget::North: option.shape = rounded ? QTabBar::RoundedNorth : QTabBar::TriangularNorth; break;
    case QTabWidget::South: option.shape = rounded ? QTabBar::RoundedSouth : QTabBar::TriangularSouth; break;
    case QTabWidget::West: option.shape = rounded ? QTabBar::RoundedWest : QTabBar::TriangularWest; break;
    case QTabWidget::East: option.shape = rounded ? QTabBar::RoundedEast : QTabBar::TriangularEast; break;
    }
    option.tabBarSize = tabs->tabBar()->isVisibleTo(tabs) ? tabs->tabBar()->sizeHint() : QSize(0, 0);
    return tabs->style()->subElementRect(QStyle::SE_TabWidgetTabContents, &option, tabs);
}

// A widget not on screen has not had the resize event of its last size; what it does with
// its size (a layout placing its widgets, a chart view fitting its chart) it does on it.
void sendResize(QWidget* w) {
    QResizeEvent resized(w->size(), w->size());
    QCoreApplication::sendEvent(w, &resized);
}
} // namespace

// Lays out the widgets from the window down to this chart as showing them would: a chart
// whose window was never opened, or on a tab never chosen, has had no size given yet.
void TimeSeriesChart::layOutAsShown() const {
    std::vector<QWidget*> chain;
    for (QWidget* w = const_cast<TimeSeriesChart*>(this); w; w = w->isWindow() ? nullptr : w->parentWidget())
        chain.push_back(w);
    std::reverse(chain.begin(), chain.end());
    for (QWidget* w : chain) {
        w->ensurePolished();
        if (w->isVisible()) continue;   // laid out on screen already
        QWidget* parent = w->isWindow() ? nullptr : w->parentWidget();
        auto* tabs = parent ? qobject_cast<QTabWidget*>(parent) : nullptr;
        auto* stack = parent ? qobject_cast<QStackedLayout*>(parent->layout()) : nullptr;
        if (tabs && !tabs->isVisible())
            w->setGeometry(tabPagesRect(tabs));
        else if (stack && stack->currentWidget() != w)
            w->setGeometry(parent->contentsRect());
        if (QLayout* l = w->layout()) l->activate();
        sendResize(w);
    }
    // The view fits its chart to its viewport's size.
    sendResize(view_);
    sendResize(view_->viewport());
}

// The legend under a chart's picture: where its title and each shown series' mark and
// name go, in rows as wide as the picture.
struct TimeSeriesChart::PictureLegend {
    struct Entry {
        QString text;
        QRect label;
        QColor colour;   // of the series' line; invalid for the title
        QRect mark;
    };
    QFont font, titleFont;
    std::vector<Entry> entries;
    int height = 0;
};

namespace {
constexpr int LegendMargin = 8;
constexpr int LegendMarkWidth = 18;
constexpr int LegendMarkGap = 5;
constexpr int LegendSpacing = 16;
} // namespace

TimeSeriesChart::PictureLegend TimeSeriesChart::pictureLegend(int width) const {
    build();
    PictureLegend legend;
    legend.font = chart_->legend()->font();
    legend.titleFont = legend.font;
    legend.titleFont.setBold(true);
    const QFontMetrics metrics(legend.font), titleMetrics(legend.titleFont);
    const int rowHeight = std::max(metrics.height(), titleMetrics.height()) + 4;
    int y = LegendMargin;
    if (!legendTitle_.isEmpty()) {
        legend.entries.push_back({legendTitle_, QRect(LegendMargin, y, titleMetrics.horizontalAdvance(legendTitle_), rowHeight), {}, {}});
        y += rowHeight;
    }
    int x = LegendMargin;
    bool anyInRow = false;
    for (size_t i = 0; i < series_.size(); ++i) {
        const Series& s = series_[i];
        if (!s.active) continue;
        const int textWidth = metrics.horizontalAdvance(s.name);
        const int entryWidth = LegendMarkWidth + LegendMarkGap + textWidth;
        if (anyInRow && x + entryWidth > width - LegendMargin) {
            x = LegendMargin;
            y += rowHeight;
        }
        const QRect mark(x, y + rowHeight / 2 - 2, LegendMarkWidth, 4);
        const QRect label(x + LegendMarkWidth + LegendMarkGap, y, textWidth, rowHeight);
        legend.entries.push_back({s.name, label, seriesColour(int(i)), mark});
        x += entryWidth + LegendSpacing;
        anyInRow = true;
    }
    if (anyInRow) y += rowHeight;
    legend.height = y + LegendMargin;
    return legend;
}

QStringList TimeSeriesChart::pictureLegendTexts() const {
    QStringList texts;
    if (legendVisible_) return texts;   // the chart's own legend is in the picture
    for (const PictureLegend::Entry& e : pictureLegend(std::max(1, width())).entries) texts << e.text;
    return texts;
}

QImage TimeSeriesChart::toImage() const {
    build();
    if (!isVisible()) layOutAsShown();
    if (pageStale_) loadPage();
    if (axesStale_) fitAxes();
    const QSize size = view_->size().expandedTo(QSize(320, 200));
    if (view_->size() != size) {
        view_->resize(size);
        sendResize(view_);
        sendResize(view_->viewport());
    }
    // The window's boxes are the legend on screen; the picture carries it drawn under the chart.
    const PictureLegend legend = legendVisible_ ? PictureLegend{} : pictureLegend(size.width());
    QImage image(size.width(), size.height() + legend.height, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    view_->render(&p, QRectF(QPointF(0, 0), QSizeF(size)), view_->rect());
    if (legend.height > 0) {
        p.translate(0, size.height());
        p.setPen(QColor(192, 192, 192));
        p.drawLine(LegendMargin, 0, size.width() - LegendMargin, 0);
        for (const PictureLegend::Entry& e : legend.entries) {
            if (e.colour.isValid()) p.fillRect(e.mark, e.colour);
            p.setFont(e.colour.isValid() ? legend.font : legend.titleFont);
            p.setPen(Qt::black);
            p.drawText(e.label, Qt::AlignLeft | Qt::AlignVCenter, e.text);
        }
    }
    p.end();
    return image;
}

bool TimeSeriesChart::saveBmp(const QString& path, QString* problem) const { return SaveBmp24(toImage(), path, problem); }

bool TimeSeriesChart::saveBmpTelling(const QString& path, Feedback* feedback) const {
    QString problem;
    const bool saved = saveBmp(path, &problem);
    return ReportBitmapSaved(feedback, saved, "MSG_online_file_failed", problem);
}

void TimeSeriesChart::saveBmpAs(const QString& defaultName,
                                const std::function<QString(const QString&, const QString&)>& chooseSaveFile,
                                Feedback* feedback) const {
    if (!chooseSaveFile) return;
    const QString path = chooseSaveFile(defaultName, Tr(QStringLiteral("CAP_online_bmp_filter")) + QStringLiteral(" (*.bmp)"));
    if (!path.isEmpty()) saveBmpTelling(path, feedback);
}

} // namespace kyr
