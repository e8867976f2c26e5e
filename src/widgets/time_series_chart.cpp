#include "widgets/time_series_chart.h"

#include <algorithm>
#include <cmath>

#include <QChart>
#include <QChartView>
#include <QDateTimeAxis>
#include <QLegendMarker>
#include <QLineSeries>
#include <QPainter>
#include <QShowEvent>
#include <QValueAxis>
#include <QVBoxLayout>

#include "image/feedback.h"
#include "image/texts.h"
#include "widgets/bmp_file.h"

namespace kyr {

namespace {
const QColor SeriesColours[] = {QColor(220, 20, 60), QColor(30, 144, 255), QColor(34, 139, 34), QColor(255, 140, 0),
                                QColor(138, 43, 226), QColor(0, 139, 139), QColor(139, 69, 19), QColor(105, 105, 105)};
}

TimeSeriesChart::TimeSeriesChart(QWidget* parent) : QWidget(parent) {
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
}

TimeSeriesChart::~TimeSeriesChart() {
    // Lines never given to a chart have no owner but this.
    if (chart_) return;
    for (Series& s : series_)
        for (QLineSeries* line : s.segments) delete line;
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
    for (Series& s : self->series_)
        for (size_t i = 0; i < s.segments.size(); ++i) self->attach(s, s.segments[i], i == 0);
    view_ = new QChartView(chart_, self);
    view_->setRenderHint(QPainter::Antialiasing);
    self->layout()->addWidget(view_);
    // Made while the widget is being shown, the view would stay hidden otherwise.
    view_->show();
    axesStale_ = true;
}

void TimeSeriesChart::attach(Series& s, QLineSeries* line, bool carriesLegend) {
    chart_->addSeries(line);
    line->attachAxis(timeAxis_);
    line->attachAxis(valueAxis_);
    line->setVisible(s.active);
    // One legend entry per series: later segments are parts of the same line.
    for (QLegendMarker* m : chart_->legend()->markers(line)) m->setVisible(carriesLegend && s.active);
}

QChart* TimeSeriesChart::chart() const {
    build();
    return chart_;
}

QChartView* TimeSeriesChart::view() const {
    build();
    return view_;
}

void TimeSeriesChart::setLegendVisible(bool visible) {
    legendVisible_ = visible;
    if (chart_) chart_->legend()->setVisible(visible);
}

QColor TimeSeriesChart::seriesColour(int series) const {
    return SeriesColours[size_t(std::max(0, series)) % std::size(SeriesColours)];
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
    updateAxes();
}

int TimeSeriesChart::addSeries(const QString& name) {
    Series added;
    added.name = name;
    series_.push_back(std::move(added));
    newSegment(int(series_.size()) - 1);
    return int(series_.size()) - 1;
}

QLineSeries* TimeSeriesChart::newSegment(int index) {
    Series& s = series_[size_t(index)];
    auto* line = new QLineSeries;
    line->setName(s.name);
    line->setColor(seriesColour(index));
    line->setPointLabelsVisible(labels_);
    line->setPointLabelsFormat(QStringLiteral("@yPoint"));
    line->setPointsVisible(true);
    line->setVisible(s.active);
    if (chart_) attach(s, line, s.segments.empty());
    s.segments.push_back(line);
    return line;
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
        if (chart_)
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
    QLineSeries* line = s.segments.back();
    if (s.gapPending && line->count() > 0) line = newSegment(series);
    s.gapPending = false;
    line->append(double(time.toMSecsSinceEpoch()), value);
    ++s.points;
    trim(s);
    updateAxes();
}

void TimeSeriesChart::addGap(int series, const QDateTime&) {
    if (!valid(series)) return;
    series_[size_t(series)].gapPending = true;
}

void TimeSeriesChart::trim(Series& s) {
    while (s.points > limit_) {
        QLineSeries* first = s.segments.front();
        const int drop = std::min(first->count(), s.points - limit_);
        first->removePoints(0, drop);
        s.points -= drop;
        if (first->count() == 0 && s.segments.size() > 1) {
            if (chart_) chart_->removeSeries(first);
            delete first;
            s.segments.erase(s.segments.begin());
            if (chart_)
                for (QLegendMarker* m : chart_->legend()->markers(s.segments.front())) m->setVisible(s.active);
        }
    }
}

void TimeSeriesChart::clear() {
    for (size_t i = 0; i < series_.size(); ++i) {
        Series& s = series_[i];
        while (s.segments.size() > 1) {
            if (chart_) chart_->removeSeries(s.segments.back());
            delete s.segments.back();
            s.segments.pop_back();
        }
        s.segments.front()->clear();
        s.points = 0;
        s.gapPending = false;
    }
    updateAxes();
}

int TimeSeriesChart::pointCount(int series) const { return valid(series) ? series_[size_t(series)].points : 0; }

int TimeSeriesChart::segmentCount(int series) const {
    if (!valid(series)) return 0;
    int n = 0;
    for (QLineSeries* l : series_[size_t(series)].segments) n += l->count() > 0 ? 1 : 0;
    return n;
}

std::optional<QPointF> TimeSeriesChart::lastPoint(int series) const {
    if (!valid(series)) return std::nullopt;
    const auto& segs = series_[size_t(series)].segments;
    for (auto it = segs.rbegin(); it != segs.rend(); ++it)
        if ((*it)->count() > 0) return (*it)->at((*it)->count() - 1);
    return std::nullopt;
}

void TimeSeriesChart::updateAxes() {
    // Hidden (its window closed, or on a tab not shown): fitted when it is shown or drawn.
    axesStale_ = true;
    if (chart_ && isVisible()) fitAxes();
}

void TimeSeriesChart::showEvent(QShowEvent* event) {
    // The chart itself is made when first shown: a window never opened costs none of it.
    build();
    QWidget::showEvent(event);
    if (axesStale_) fitAxes();
}

void TimeSeriesChart::fitAxes() const {
    build();
    axesStale_ = false;
    ++axisUpdates_;
    double tMin = 0, tMax = 0, vMin = 0, vMax = 0;
    bool any = false;
    for (const Series& s : series_) {
        for (QLineSeries* l : s.segments) {
            const int n = l->count();
            if (n == 0) continue;
            if (!any) {
                tMin = tMax = l->at(0).x();
                vMin = vMax = l->at(0).y();
                any = true;
            }
            tMin = std::min(tMin, l->at(0).x());
            tMax = std::max(tMax, l->at(n - 1).x());
            if (!s.active) continue;
            for (int i = 0; i < n; ++i) {
                vMin = std::min(vMin, l->at(i).y());
                vMax = std::max(vMax, l->at(i).y());
            }
        }
    }
    if (!any) return;
    if (tMax - tMin < 60000) tMin = tMax - 60000;
    timeAxis_->setRange(QDateTime::fromMSecsSinceEpoch(qint64(tMin)), QDateTime::fromMSecsSinceEpoch(qint64(tMax)));
    if (autoRange_) {
        const double pad = std::max(0.5, (vMax - vMin) * 0.05);
        valueAxis_->setRange(vMin - pad, vMax + pad);
    }
}

QImage TimeSeriesChart::toImage() const {
    build();
    if (axesStale_) fitAxes();
    const QSize size = view_->size().expandedTo(QSize(320, 200));
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    if (view_->size() != size) view_->resize(size);
    view_->render(&p, QRectF(QPointF(0, 0), QSizeF(size)), view_->rect());
    return image;
}

bool TimeSeriesChart::saveBmp(const QString& path) const { return SaveBmp24(toImage(), path); }

bool TimeSeriesChart::saveBmpTelling(const QString& path, Feedback* feedback) const {
    return ReportBitmapSaved(feedback, saveBmp(path));
}

void TimeSeriesChart::saveBmpAs(const QString& defaultName,
                                const std::function<QString(const QString&, const QString&)>& chooseSaveFile,
                                Feedback* feedback) const {
    if (!chooseSaveFile) return;
    const QString path = chooseSaveFile(defaultName, Tr(QStringLiteral("CAP_online_bmp_filter")) + QStringLiteral(" (*.bmp)"));
    if (!path.isEmpty()) saveBmpTelling(path, feedback);
}

} // namespace kyr
