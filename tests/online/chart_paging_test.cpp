// The time charts (temperature plot, hub signal window, older radio module's signal plot):
// the chart on screen holds one page of the history however much is kept, the paging
// buttons reach every point kept, and a chart saved before it was ever on screen is the
// same picture as the chart saved on screen; a saved picture carries the chart's legend.
#include <algorithm>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <set>

#include <gtest/gtest.h>

#include <QAbstractSeries>
#include <QChart>
#include <QChartView>
#include <QCheckBox>
#include <QCoreApplication>
#include <QImage>
#include <QLineSeries>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>

#include "online/ttempplotwindow.h"
#include "protocol/online_status.h"
#include "radio/tqhnrssi.h"
#include "radio/trssiplotwindow.h"
#include "sim/sim_status.h"
#include "support/page_fixture.h"
#include "widgets/time_series_chart.h"

using namespace kyr;
using namespace kyr::test;

namespace {

const QDateTime PagingStart = QDateTime::fromSecsSinceEpoch(1700000000);

// The lines on screen, by series name: every point the chart itself holds, and the lines.
struct OnScreen {
    std::map<QString, std::vector<QPointF>> points;
    std::map<QString, std::vector<std::vector<QPointF>>> lines;
};
OnScreen LinesOnScreen(const TimeSeriesChart& chart) {
    OnScreen shown;
    for (QAbstractSeries* s : chart.chart()->series()) {
        auto* line = qobject_cast<QLineSeries*>(s);
        if (!line || line->count() == 0) continue;
        const QList<QPointF> points = line->points();
        shown.lines[line->name()].emplace_back(points.begin(), points.end());
        auto& all = shown.points[line->name()];
        all.insert(all.end(), points.begin(), points.end());
    }
    for (auto& [name, points] : shown.points)
        std::sort(points.begin(), points.end(), [](const QPointF& a, const QPointF& b) { return a.x() < b.x(); });
    return shown;
}

// Temperature readings as a poll brings them: four sensors present, sensor 2 failing
// every 37th reading.
std::vector<EnvSensorReadings> TemperatureReadings() {
    std::vector<EnvSensorReadings> readings;
    for (int k = 0; k < 37; ++k) {
        sim::StatusBlockBuilder b(38);
        for (int i = 0; i < 4; ++i) b.temperature(i, 0x01, float(18 + i * 2 + (k % 9) * 0.5));
        if (k == 36) b.temperature(1, 0x11, 0);
        readings.push_back(*CutOnlineStatus(b.bytes(), 38).envSensors);
    }
    return readings;
}

void FillTemperatures(TtempPlotWindow& w, int samples) {
    const std::vector<EnvSensorReadings> readings = TemperatureReadings();
    for (int k = 0; k < samples; ++k) w.AddReadings(readings[size_t(k) % readings.size()], PagingStart.addSecs(30 * k));
}

} // namespace

// A week of 30-second readings for the temperature plot, or an hour of them: the chart on
// screen holds one page, the newest, and follows new readings while shown and hidden.
TEST(ChartPaging, TheChartHoldsOnePageWhateverTheHistory) {
    TextsLoaded texts;
    for (const int samples : {120, 2880, TtempPlotWindow::HistoryPoints + 500}) {
        SCOPED_TRACE(samples);
        TtempPlotWindow w;
        FillTemperatures(w, samples);
        EXPECT_EQ(w.tempPlot->pointCount(0), std::min(samples, TtempPlotWindow::HistoryPoints));
        w.show();
        QCoreApplication::processEvents();
        auto check = [&](const char* when) {
            SCOPED_TRACE(when);
            OnScreen shown = LinesOnScreen(*w.tempPlot);
            EXPECT_EQ(shown.points.size(), 4u);
            for (const auto& [name, points] : shown.points) {
                EXPECT_LE(points.size(), size_t(TimeSeriesChart::PageSize)) << name.toStdString();
                EXPECT_GE(points.size(), size_t(TimeSeriesChart::PageSize) - 3) << name.toStdString();
            }
            // The newest reading is on screen.
            const std::vector<QPointF>& first = shown.points[w.tempPlot->seriesName(0)];
            ASSERT_FALSE(first.empty());
            EXPECT_EQ(first.back(), *w.tempPlot->lastPoint(0));
        };
        check("shown");
        w.AddReadings(TemperatureReadings()[0], PagingStart.addSecs(30 * samples));
        QCoreApplication::processEvents();
        check("a reading while shown");
        w.hide();
        w.AddReadings(TemperatureReadings()[1], PagingStart.addSecs(30 * (samples + 1)));
        w.show();
        QCoreApplication::processEvents();
        check("a reading while hidden");
    }
}

// Page by page back from the newest, the buttons reach every point kept down to the
// oldest, each once; gaps stay gaps; an older page stays put while points come, and
// "Najnowsze" brings the newest page back, which follows new points again.
TEST(ChartPaging, PagingBackReachesTheOldestPoint) {
    TextsLoaded texts;
    QWidget window;
    auto* chart = new TimeSeriesChart(&window);
    window.resize(800, 500);
    const int limit = 700;
    chart->setHistoryLimit(limit);
    const int a = chart->addSeries(QStringLiteral("A"));
    const int b = chart->addSeries(QStringLiteral("B"));
    std::set<double> gapsOfB;
    std::map<QString, std::vector<QPointF>> fed;
    const int samples = 1000;
    for (int k = 0; k < samples; ++k) {
        const QDateTime t = PagingStart.addSecs(30 * k);
        const double x = double(t.toMSecsSinceEpoch());
        if (k % 50 != 7) {   // A misses some passes
            chart->addPoint(a, t, k);
            fed[QStringLiteral("A")].emplace_back(x, k);
        }
        if (k % 37 == 5) {
            chart->addGap(b, t);
            gapsOfB.insert(x);
        } else {
            chart->addPoint(b, t, -k);
            fed[QStringLiteral("B")].emplace_back(x, -k);
        }
    }
    // What is kept: the newest `limit` points of each series.
    std::set<double> keptTimes;
    for (auto& [name, points] : fed) {
        points.erase(points.begin(), points.end() - limit);
        for (const QPointF& p : points) keptTimes.insert(p.x());
    }
    ASSERT_EQ(chart->pointCount(a), limit);
    window.show();
    QCoreApplication::processEvents();

    auto* older = window.findChild<QPushButton*>(QStringLiteral("olderPageButton"));
    auto* oldest = window.findChild<QPushButton*>(QStringLiteral("oldestPageButton"));
    auto* newer = window.findChild<QPushButton*>(QStringLiteral("newerPageButton"));
    auto* newest = window.findChild<QPushButton*>(QStringLiteral("newestPageButton"));
    ASSERT_TRUE(older && oldest && newer && newest);
    EXPECT_EQ(newest->text(), QStringLiteral("Najnowsze"));
    EXPECT_FALSE(newer->isEnabled());
    EXPECT_TRUE(older->isEnabled());

    std::map<QString, std::vector<QPointF>> seen;
    double previousOldest = std::numeric_limits<double>::infinity();
    int pages = 0;
    for (;;) {
        OnScreen page = LinesOnScreen(*chart);
        std::set<double> times;
        for (const auto& [name, points] : page.points) {
            EXPECT_LE(points.size(), size_t(TimeSeriesChart::PageSize));
            for (const QPointF& p : points) {
                EXPECT_LT(p.x(), previousOldest) << "pages overlap";
                times.insert(p.x());
            }
            auto& all = seen[name];
            all.insert(all.end(), points.begin(), points.end());
        }
        EXPECT_LE(times.size(), size_t(TimeSeriesChart::PageSize));
        // No line of B runs across one of its failed readings.
        for (const auto& line : page.lines[QStringLiteral("B")])
            for (size_t i = 1; i < line.size(); ++i)
                EXPECT_TRUE(gapsOfB.lower_bound(line[i - 1].x()) == gapsOfB.lower_bound(line[i].x()))
                    << "a line across a gap at point " << line[i].y();
        if (!times.empty()) previousOldest = *times.begin();
        ++pages;
        if (!older->isEnabled() || pages > samples) break;
        older->click();
        QCoreApplication::processEvents();
        EXPECT_TRUE(newer->isEnabled());
        EXPECT_FALSE(chart->onNewestPage());
    }
    EXPECT_EQ(pages, int(keptTimes.size() + TimeSeriesChart::PageSize - 1) / TimeSeriesChart::PageSize);
    // Every point kept, each once, down to the oldest.
    for (auto& [name, all] : seen) {
        std::sort(all.begin(), all.end(), [](const QPointF& x, const QPointF& y) { return x.x() < y.x(); });
        EXPECT_EQ(all, fed[name]) << name.toStdString();
    }

    // An older page stays as it is while points come.
    newer->click();
    QCoreApplication::processEvents();
    const OnScreen looked = LinesOnScreen(*chart);
    chart->addPoint(a, PagingStart.addSecs(30 * samples), 5000);
    QCoreApplication::processEvents();
    EXPECT_EQ(LinesOnScreen(*chart).points, looked.points);
    EXPECT_FALSE(chart->onNewestPage());

    // "Najnowsze": the newest page, and it follows the next point.
    newest->click();
    QCoreApplication::processEvents();
    EXPECT_FALSE(newer->isEnabled());
    EXPECT_TRUE(chart->onNewestPage());
    EXPECT_EQ(LinesOnScreen(*chart).points[QStringLiteral("A")].back().y(), 5000);
    chart->addPoint(a, PagingStart.addSecs(30 * (samples + 1)), 5001);
    QCoreApplication::processEvents();
    EXPECT_EQ(LinesOnScreen(*chart).points[QStringLiteral("A")].back().y(), 5001);
    EXPECT_LE(LinesOnScreen(*chart).points[QStringLiteral("A")].size(), size_t(TimeSeriesChart::PageSize));

    // "Najstarsze" at once (the two oldest points of A have gone meanwhile), then forward
    // page by page to the newest.
    oldest->click();
    QCoreApplication::processEvents();
    std::vector<QPointF>& keptA = fed[QStringLiteral("A")];
    keptA.erase(keptA.begin(), keptA.begin() + 2);
    keptA.emplace_back(double(PagingStart.addSecs(30 * samples).toMSecsSinceEpoch()), 5000);
    keptA.emplace_back(double(PagingStart.addSecs(30 * (samples + 1)).toMSecsSinceEpoch()), 5001);
    ASSERT_EQ(chart->pointCount(a), int(keptA.size()));
    keptTimes.clear();
    for (const auto& [name, points] : fed)
        for (const QPointF& p : points) keptTimes.insert(p.x());
    EXPECT_EQ(LinesOnScreen(*chart).points[QStringLiteral("A")].front(), keptA.front());
    EXPECT_EQ(LinesOnScreen(*chart).points[QStringLiteral("B")].front(), fed[QStringLiteral("B")][0]);
    EXPECT_FALSE(older->isEnabled());
    int forward = 0;
    while (newer->isEnabled() && forward < samples) {
        newer->click();
        QCoreApplication::processEvents();
        ++forward;
    }
    EXPECT_EQ(forward, int(keptTimes.size() + TimeSeriesChart::PageSize - 1) / TimeSeriesChart::PageSize - 1);
    EXPECT_TRUE(chart->onNewestPage());
    EXPECT_EQ(LinesOnScreen(*chart).points[QStringLiteral("A")].back().y(), 5001);
}

namespace {

// One chart saved as the user saves it, first before it was ever on screen, then on screen.
struct PictureCase {
    const char* name;
    std::function<std::unique_ptr<QWidget>()> make;         // the window with its points
    std::function<TimeSeriesChart*(QWidget*)> chart;        // the chart saved
    std::function<void(QWidget*)> putOnScreen;              // what the user does to see it
    std::function<bool(QWidget*, const QString& dir)> save;
    QString file;                                           // the file the chart goes to
};

std::unique_ptr<QWidget> HubWindowWithPoints() {
    auto w = std::make_unique<TqhnRSSI>();
    for (int k = 0; k < 160; ++k) {
        HubImage h;
        for (int p = 0; p < 6; ++p) h.deviceRadio[size_t(p)][3] = uint8_t(-60 - p * 5 - k % 7);
        h.deviceStates[2][1] = k % 40 == 3 ? 1 : 0;   // a fault now and then: gaps
        for (int s = 0; s < 4; ++s) h.shutterRadio[size_t(s)][1] = uint8_t(-70 - s * 6 - k % 5);
        h.shutterFlags[1] = k % 30 == 11 ? 4 : 0;
        h.sensors[0][3] = uint8_t(-80);
        h.sensors[0][5] = 1;
        h.state[hubstate::Noise] = uint8_t(-105 + k % 3);
        w->AddReadings(h, PagingStart.addSecs(30 * k));
    }
    w->sCheckBox1->setChecked(true);   // values on the shutter lines
    return w;
}

TqhnRSSI* Hub(QWidget* w) { return static_cast<TqhnRSSI*>(w); }

std::unique_ptr<QWidget> TemperatureWindowWithPoints() {
    auto w = std::make_unique<TtempPlotWindow>();
    FillTemperatures(*w, 150);
    w->seriesBoxes[3]->setChecked(false);   // one line hidden by its box
    return w;
}

std::unique_ptr<QWidget> OldRadioWindowWithPoints() {
    auto w = std::make_unique<TrssiPlotWindow>();
    for (int k = 0; k < 140; ++k) {
        std::vector<OldRadioPlotPoint> points;
        for (int d = 0; d < 5; ++d) points.push_back({d, d == 1 && k % 25 == 4, -55 - d * 8 - k % 6});
        points.push_back({OldRadioDeviceCount, false, -100 + k % 4});
        w->AddPoints(points, PagingStart.addSecs(30 * k));
    }
    return w;
}

} // namespace

TEST(ChartPictures, SavedBeforeEverShownIsTheSameAsSavedOnScreen) {
    TextsLoaded texts;
    auto showWindow = [](QWidget* w) { w->show(); };
    auto showShutterTab = [](QWidget* w) {
        w->show();
        Hub(w)->pages->setCurrentIndex(1);
    };
    auto saveHub = [](QWidget* w, const QString& dir) { return Hub(w)->SaveTo(dir + QStringLiteral("/RSSIgraph.bmp")); };
    const PictureCase cases[] = {
        {"temperature plot, window never opened", TemperatureWindowWithPoints,
         [](QWidget* w) { return static_cast<TtempPlotWindow*>(w)->tempPlot; }, showWindow,
         [](QWidget* w, const QString& dir) { return static_cast<TtempPlotWindow*>(w)->SaveTo(dir + QStringLiteral("/temperaturegraph.bmp")); },
         QStringLiteral("temperaturegraph.bmp")},
        {"hub devices, window never opened", HubWindowWithPoints, [](QWidget* w) { return Hub(w)->rssiPlot; }, showWindow,
         saveHub, QStringLiteral("RSSIgraph.bmp")},
        {"hub shutters, window never opened", HubWindowWithPoints, [](QWidget* w) { return Hub(w)->shutterPlot; },
         showShutterTab, saveHub, QStringLiteral("RSSIShuttergraph.bmp")},
        {"hub shutters, window open on its first tab",
         [] {
             auto w = HubWindowWithPoints();
             w->show();
             QCoreApplication::processEvents();
             return w;
         },
         [](QWidget* w) { return Hub(w)->shutterPlot; }, showShutterTab, saveHub, QStringLiteral("RSSIShuttergraph.bmp")},
        {"older radio module, window never opened", OldRadioWindowWithPoints,
         [](QWidget* w) { return static_cast<TrssiPlotWindow*>(w)->rssiPlot; }, showWindow,
         [](QWidget* w, const QString& dir) { return static_cast<TrssiPlotWindow*>(w)->SaveTo(dir + QStringLiteral("/RSSIgraph.bmp")); },
         QStringLiteral("RSSIgraph.bmp")},
    };
    for (const PictureCase& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir unshownDir, shownDir;
        const std::unique_ptr<QWidget> window = c.make();
        TimeSeriesChart* chart = c.chart(window.get());
        ASSERT_FALSE(chart->isVisible());
        ASSERT_TRUE(c.save(window.get(), unshownDir.path()));
        c.putOnScreen(window.get());
        QCoreApplication::processEvents();
        ASSERT_TRUE(chart->isVisible());
        ASSERT_TRUE(c.save(window.get(), shownDir.path()));
        const QImage unshown(unshownDir.filePath(c.file)), shown(shownDir.filePath(c.file));
        ASSERT_FALSE(shown.isNull());
        // The chart at its size in its window, its legend under it.
        EXPECT_EQ(shown.width(), chart->view()->width());
        EXPECT_GT(shown.height(), chart->view()->height());
        EXPECT_EQ(unshown.size(), shown.size());
        EXPECT_TRUE(unshown == shown);
    }
}

namespace {

// A chart window as saved: the window with its points, its chart and how it is saved.
struct LegendCase {
    const char* name;
    std::function<std::unique_ptr<QWidget>()> make;
    std::function<TimeSeriesChart*(QWidget*)> chart;
    std::function<bool(QWidget*, const QString& dir)> save;
    QString file;
    QStringList polish, english;   // the legend: its title, then the names of the lines shown
};

QStringList Numbered(const QString& pattern, int count) {
    QStringList names;
    for (int k = 1; k <= count; ++k) names << pattern.arg(k);
    return names;
}

std::vector<LegendCase> LegendCases() {
    auto saveHub = [](QWidget* w, const QString& dir) { return Hub(w)->SaveTo(dir + QStringLiteral("/RSSIgraph.bmp")); };
    const QStringList hubDevices = Numbered(QStringLiteral("Series%1"), 32);
    return {
        {"temperature plot", TemperatureWindowWithPoints, [](QWidget* w) { return static_cast<TtempPlotWindow*>(w)->tempPlot; },
         [](QWidget* w, const QString& dir) { return static_cast<TtempPlotWindow*>(w)->SaveTo(dir + QStringLiteral("/temperaturegraph.bmp")); },
         QStringLiteral("temperaturegraph.bmp"),
         // Sensors 5-8 are not present, sensor 4's box is unticked.
         QStringList{QStringLiteral("Wyświetlane czujniki"), QStringLiteral("Temp.1"), QStringLiteral("Temp.2"), QStringLiteral("Temp.3")},
         QStringList{QStringLiteral("Shown sensors"), QStringLiteral("Temp.1"), QStringLiteral("Temp.2"), QStringLiteral("Temp.3")}},
        {"hub devices", HubWindowWithPoints, [](QWidget* w) { return Hub(w)->rssiPlot; }, saveHub, QStringLiteral("RSSIgraph.bmp"),
         QStringList{QStringLiteral("Wyświetlane czujniki")} + hubDevices + QStringList{QStringLiteral("Szum")},
         QStringList{QStringLiteral("Shown detectors")} + hubDevices + QStringList{QStringLiteral("Noise")}},
        {"hub shutters", HubWindowWithPoints, [](QWidget* w) { return Hub(w)->shutterPlot; }, saveHub,
         QStringLiteral("RSSIShuttergraph.bmp"),
         QStringList{QStringLiteral("Wyświetlane czujniki")} + Numbered(QStringLiteral("LineSeries%1"), 16),
         QStringList{QStringLiteral("Shown detectors")} + Numbered(QStringLiteral("LineSeries%1"), 16)},
        {"older radio module", OldRadioWindowWithPoints,
         [](QWidget* w) { return static_cast<TrssiPlotWindow*>(w)->rssiPlot; },
         [](QWidget* w, const QString& dir) { return static_cast<TrssiPlotWindow*>(w)->SaveTo(dir + QStringLiteral("/RSSIgraph.bmp")); },
         QStringLiteral("RSSIgraph.bmp"),
         QStringList{QStringLiteral("Wyświetlane czujniki")} + Numbered(QStringLiteral("Series%1"), 16) + QStringList{QStringLiteral("Szum")},
         QStringList{QStringLiteral("Shown detectors")} + Numbered(QStringLiteral("Series%1"), 16) + QStringList{QStringLiteral("Noise")}},
    };
}

QImage SavedPicture(const LegendCase& c, QWidget* window) {
    QTemporaryDir dir;
    if (!c.save(window, dir.path())) return {};
    return QImage(dir.filePath(c.file)).convertToFormat(QImage::Format_RGB32);
}

// The rows where two pictures of one size differ: first and last (-1 when they are equal).
std::pair<int, int> DifferingRows(const QImage& a, const QImage& b) {
    int first = -1, last = -1;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y)) {
                if (first < 0) first = y;
                last = y;
                break;
            }
    return {first, last};
}

} // namespace

// The lines' names are in the saved picture, under the chart: renaming a shown line
// changes the picture there and nowhere else, and the old name gives the old picture back.
TEST(ChartPictures, TheNamesOfTheShownLinesAreInTheLegendUnderTheChart) {
    TextsLoaded texts;
    for (const LegendCase& c : LegendCases()) {
        SCOPED_TRACE(c.name);
        const std::unique_ptr<QWidget> window = c.make();
        window->show();
        QCoreApplication::processEvents();
        TimeSeriesChart* chart = c.chart(window.get());
        const int chartHeight = chart->view()->height();
        const QImage before = SavedPicture(c, window.get());
        ASSERT_FALSE(before.isNull());
        EXPECT_EQ(before.width(), chart->view()->width());
        EXPECT_GT(before.height(), chartHeight);   // the legend's rows under the chart

        const QString name = chart->seriesName(0);
        chart->setSeriesName(0, QStringLiteral("Inna nazwa"));
        const QImage renamed = SavedPicture(c, window.get());
        ASSERT_EQ(renamed.size(), before.size());
        const auto [first, last] = DifferingRows(before, renamed);
        EXPECT_GE(first, chartHeight);
        EXPECT_GE(last, first);
        chart->setSeriesName(0, name);
        EXPECT_TRUE(SavedPicture(c, window.get()) == before);
    }
}

// The legend lists the title and every line shown, in order, in the language in use; a
// line hidden by its box leaves it.
TEST(ChartPictures, TheLegendListsTheShownLinesInTheLanguageInUse) {
    TextsLoaded texts;
    for (const LegendCase& c : LegendCases()) {
        SCOPED_TRACE(c.name);
        const std::unique_ptr<QWidget> window = c.make();
        TimeSeriesChart* chart = c.chart(window.get());
        auto legend = [chart] { return chart->pictureLegendTexts().join(u'|').toStdString(); };
        EXPECT_EQ(legend(), c.polish.join(u'|').toStdString());
        LoadProgramTexts(Language::English);
        EXPECT_EQ(legend(), c.english.join(u'|').toStdString());
        LoadProgramTexts(Language::Polish);

        const QImage before = SavedPicture(c, window.get());
        chart->setSeriesActive(1, false);
        QStringList without = c.polish;
        without.removeAt(2);
        EXPECT_EQ(legend(), without.join(u'|').toStdString());
        EXPECT_FALSE(SavedPicture(c, window.get()) == before);
    }
}

// On screen the boxes under a chart are its legend: each shows its line's colour.
TEST(ChartLegendBoxes, EachBoxShowsTheColourOfItsLine) {
    TextsLoaded texts;
    TtempPlotWindow temperatures;
    TrssiPlotWindow oldRadio;
    TqhnRSSI hub;
    std::vector<std::pair<TimeSeriesChart*, std::vector<QCheckBox*>>> legends = {
        {temperatures.tempPlot, {temperatures.seriesBoxes.begin(), temperatures.seriesBoxes.end()}},
        {oldRadio.rssiPlot, {oldRadio.seriesBoxes.begin(), oldRadio.seriesBoxes.end()}}};
    for (TimeSeriesChart* chart : {hub.rssiPlot, hub.shutterPlot, hub.tempPlot}) {
        std::vector<QCheckBox*> boxes;
        for (QCheckBox* box : chart->parentWidget()->findChildren<QCheckBox*>())
            if (box->parentWidget() != chart->parentWidget()) boxes.push_back(box);   // not the values box
        legends.emplace_back(chart, boxes);
    }
    for (const auto& [chart, boxes] : legends) {
        SCOPED_TRACE(chart->objectName().toStdString());
        ASSERT_EQ(int(boxes.size()), chart->seriesCount());
        for (int s = 0; s < chart->seriesCount(); ++s) {
            const QImage icon = boxes[size_t(s)]->icon().pixmap(12).toImage();
            ASSERT_FALSE(icon.isNull()) << s;
            EXPECT_EQ(icon.pixelColor(icon.width() / 2, icon.height() / 2), chart->seriesColour(s)) << s;
        }
    }
}
