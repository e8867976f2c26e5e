// The whole program against a simulated panel that is killed while connected: from the
// moment the link is lost every online view says so in the same way and the charts add no
// point; a new panel on the port relinks and the next poll makes the views live again.
// The communication thread keeps its real pauses here.
#include <gtest/gtest.h>

#include <QTest>
#include <QTimer>

#include "app/application.h"
#include "image/texts.h"
#include "online/module_grids.h"
#include "online/online_page.h"
#include "online/status_grid.h"
#include "online/current_state_view.h"
#include "online/tmemoryinputswindow.h"
#include "online/toutshistorywindow.h"
#include "online/ttempplotwindow.h"
#include "pages/inputs/inputs_page.h"
#include "pages/outputs/outputs_page.h"
#include "pages/sensors/sensor_tab.h"
#include "pages/sensors/sensors_page.h"
#include "pages/sensors/shutters_page.h"
#include "pages/sensors/thermostat_tab.h"
#include "protocol/online_status.h"
#include "radio/hub_grids.h"
#include "radio/hub_page.h"
#include "radio/old_radio_page.h"
#include "radio/tqhnrssi.h"
#include "radio/trssiplotwindow.h"
#include "sim/sim_hub.h"
#include "sim/sim_oldradio.h"
#include "sim/sim_status.h"
#include "support/screenshots.h"
#include "support/windows_sim_fixture.h"
#include "widgets/grid_kit.h"
#include "widgets/link_watch.h"
#include "widgets/online_site.h"
#include "widgets/time_series_chart.h"

using namespace kyr;
using namespace kyr::test;

namespace {

struct LinkLostSim : WindowsSimFixture {
    std::vector<uint8_t> block;

    // Every view that shows the panel's live state, by name.
    std::vector<std::pair<const char*, QWidget*>> onlineViews() {
        ApplicationWindows& w = *windows;
        std::vector<std::pair<const char*, QWidget*>> v = {
            {"online page", w.okno->findChild<OnlinePage*>()},
            {"module grids", w.okno->findChild<ModuleGridsPage*>(QStringLiteral("modulegridspage"))},
            {"inputs window", w.online},
            {"outputs window", w.winouts},
            {"sensor window", w.envsensorwindow},
            {"temperature chart", w.tempPlotWindow},
            {"older radio chart", w.rssiPlotWindow},
            {"hub signal window", w.ruvRSSI},
        };
        if (w.pages.hub) {
            v.emplace_back("hub state grid", w.pages.hub->grids->ruvOnlineGrid);
            v.emplace_back("hub devices grid", w.pages.hub->grids->alarmdevgrid);
        }
        if (w.pages.oldRadio) {
            v.emplace_back("older radio state", w.pages.oldRadio->controls().qhstat);
            v.emplace_back("older radio devices", w.pages.oldRadio->controls().qhtable);
        }
        return v;
    }
    // The views that say the link is lost, and those that do not.
    QStringList saying(bool lost) {
        QStringList names;
        for (const auto& [name, view] : onlineViews()) {
            QWidget* cover = view ? LinkWatch::coverOf(view) : nullptr;
            const bool says = cover && !cover->isHidden() && cover->toolTip() == LinkWatch::lostText();
            if (says == lost) names << QString::fromLatin1(name);
        }
        return names;
    }
    int temperaturePoints() { return windows->tempPlotWindow->tempPlot->pointCount(0); }
};

struct HubMissingSim : WindowsSimFixture {
    sim::SimHubPanel hub;   // outlives the simulator, which TearDown stops
    void prepareSimulator(sim::PanelSimulator& s) override {
        WindowsSimFixture::prepareSimulator(s);
        hub.LoadSample();
        sim::InstallHubHandlers(s, hub);
    }
};

// A panel with every module family, its sensors, the radio hub and the older radio module.
struct LinkLostEveryViewSim : WindowsSimFixture {
    sim::SimHubPanel hub;            // both outlive the simulator, which TearDown stops
    sim::SimOldRadio oldRadio;
    void prepareSimulator(sim::PanelSimulator& s) override {
        WindowsSimFixture::prepareSimulator(s);
        hub.LoadSample();
        sim::InstallHubHandlers(s, hub);
        oldRadio.sampleSite();
        sim::InstallOldRadioHandlers(s, oldRadio);
    }

    static std::string nameOf(const QWidget* v) {
        return (QString::fromLatin1(v->metaObject()->className()) + u'/' + v->objectName()).toStdString();
    }
    static bool coverSays(const QWidget* cover) {
        return cover && !cover->isHidden() && cover->toolTip() == LinkWatch::lostText();
    }
    // How a view shows the lost link: covered itself or within a covered view, or its live
    // parts covered (each of them, shown or not).
    static bool covered(const QWidget* v) {
        for (const QWidget* w = v; w; w = w->parentWidget())
            if (const QWidget* cover = LinkWatch::coverOf(w); cover && !cover->isHidden())
                return cover->isVisible() && coverSays(cover);
        bool any = false;
        for (const QWidget* inner : v->findChildren<QWidget*>(QStringLiteral("linkLostCover"))) {
            if (!coverSays(inner)) return false;
            any = true;
        }
        return any;
    }
    // Whether any cover on, above or within the view is showing.
    static bool anyCover(const QWidget* v) {
        for (const QWidget* w = v; w; w = w->parentWidget())
            if (const QWidget* cover = LinkWatch::coverOf(w); cover && !cover->isHidden()) return true;
        for (const QWidget* inner : v->findChildren<QWidget*>(QStringLiteral("linkLostCover")))
            if (!inner->isHidden()) return true;
        return false;
    }
};

} // namespace

// Every view the poll feed paints, and every window fed from the polls another way, opened
// one by one after the panel was lost: none of them shows its last values as live. The
// few that are not covered say so in their own way (the state boxes of the inputs, outputs
// and thermostat pages) or empty their live cells (the shutters). A relink makes them live.
TEST_F(LinkLostEveryViewSim, EveryViewOpenedAfterTheLossSaysSoUntilTheNextPoll) {
    ApplicationWindows& w = startWindows(sim::BusyPanelBlock(38, 3));
    OnlineSite& feed = link().onlineSite();
    ASSERT_NE(w.pages.sensors, nullptr);
    ASSERT_NE(w.pages.inputs, nullptr);
    ASSERT_NE(w.pages.outputs, nullptr);
    ASSERT_NE(w.pages.shutters, nullptr);
    ASSERT_NE(w.pages.plc, nullptr);
    ASSERT_NE(w.pages.mqtt, nullptr);
    const ThermostatTab::Controls& thermo = w.pages.sensors->thermostats().controls();
    const CurrentStateView* inputState = w.pages.inputs->controls().onlineState;
    const CurrentStateView* outputState = w.pages.outputs->controls().onlineState;
    kit::KitGrid* shutterGrid = w.pages.shutters->controls().grid;
    // The views that show the loss their own way, and how.
    const std::map<const QWidget*, std::function<bool()>> ownWay = {
        {w.pages.inputs, [&] { return inputState->offline() && inputState->word()->text() == LinkWatch::lostText(); }},
        {w.pages.outputs, [&] { return outputState->offline() && outputState->word()->text() == LinkWatch::lostText(); }},
        {&w.pages.sensors->thermostats(), [&] { return thermo.thermoText->text() == LinkWatch::lostText(); }},
        {shutterGrid,
         [&] {
             for (int row = 1; row <= ShutterCount; ++row)
                 for (int c : {ShutterColumn::Current, ShutterColumn::Position, ShutterColumn::State})
                     if (!shutterGrid->cellText(row, c).isEmpty()) return false;
             return true;
         }},
    };
    // The windows drawn from the polls outside the feed's views: the charts.
    const std::vector<QWidget*> charts = {w.tempPlotWindow, w.rssiPlotWindow, w.ruvRSSI, w.MemoryInputsWindow,
                                          w.OutsHistoryWindow};

    ASSERT_TRUE(connect());
    showView(w.okno->findChild<OnlinePage*>());
    ASSERT_TRUE(waitFor([&] { return LinkWatch::instance().live(); }, 30000));
    ASSERT_TRUE(pollsGoOn(2));
    const std::vector<QWidget*> views = feed.views();
    // Every family of the feed's views is there: the sensor tabs among them.
    for (const EnvSensorKind& kind : SensorKinds())
        EXPECT_NE(std::find(views.begin(), views.end(), &w.pages.sensors->sensorTab(kind.kind)), views.end());
    EXPECT_GT(views.size(), size_t(30));
    // The sensor tabs painted once while live, as a person looking at them would.
    for (const EnvSensorKind& kind : SensorKinds()) showView(&w.pages.sensors->sensorTab(kind.kind));
    ASSERT_TRUE(pollsGoOn(1));
    EXPECT_FALSE(w.pages.sensors->sensorTab(SensorKind::Temperature).controls().statusGrid->cell(0, 0).isEmpty());
    for (QWidget* v : views) EXPECT_FALSE(anyCover(v)) << nameOf(v);

    // The panel is killed, and only then is each view opened.
    showView(w.okno->findChild<OnlinePage*>());
    simulator->stop();
    ASSERT_TRUE(waitFor([&] { return LinkWatch::instance().lost(); }, 60000));
    const auto* tabGrids = w.okno->findChild<ModuleGridsPage*>(QStringLiteral("moduletabgrids"));
    ASSERT_NE(tabGrids, nullptr);
    for (QWidget* v : views) {
        showView(v);
        if (!v->isVisible()) {
            // Only a grid that the modules page puts on none of its tabs stays unseen.
            EXPECT_TRUE(tabGrids->isAncestorOf(v)) << nameOf(v) << " cannot be opened";
            continue;
        }
        if (const auto own = ownWay.find(v); own != ownWay.end()) {
            EXPECT_TRUE(own->second()) << nameOf(v) << " shows a value as live";
            continue;
        }
        EXPECT_TRUE(covered(v)) << nameOf(v) << " shows its last values as live";
    }
    for (QWidget* chart : charts) {
        ASSERT_NE(chart, nullptr);
        showView(chart);
        EXPECT_TRUE(covered(chart)) << nameOf(chart);
        chart->hide();
    }
    // The sensor tab of the issue: its last reading is there, faded under the cover.
    SensorTab& temperatures = w.pages.sensors->sensorTab(SensorKind::Temperature);
    showView(&temperatures);
    EXPECT_FALSE(temperatures.controls().statusGrid->cell(0, 0).isEmpty());
    const QWidget* gridCover = LinkWatch::coverOf(temperatures.controls().statusGrid);
    ASSERT_NE(gridCover, nullptr);
    EXPECT_TRUE(gridCover->isVisible());

    // A panel on a new port: the program relinks, and its next poll makes every view live.
    ASSERT_NO_FATAL_FAILURE(moveToNewSimulator(sim::BusyPanelBlock(38, 4)));
    ASSERT_TRUE(waitFor([&] { return LinkWatch::instance().live(); }, 60000));
    ASSERT_TRUE(pollsGoOn(1));
    for (QWidget* v : views) {
        showView(v);
        EXPECT_FALSE(anyCover(v)) << nameOf(v) << " still says the link is lost";
    }
    for (QWidget* chart : charts) EXPECT_FALSE(anyCover(chart)) << nameOf(chart);
    showView(w.pages.inputs);
    EXPECT_FALSE(inputState->offline());
    showView(w.pages.outputs);
    EXPECT_FALSE(outputState->offline());
    showView(&w.pages.sensors->thermostats());
    EXPECT_NE(thermo.thermoText->text(), LinkWatch::lostText());
    EXPECT_TRUE(thermo.thermoText->isEnabled());
}

TEST_F(LinkLostSim, EveryOnlineViewSaysTheLinkIsLostAndARelinkRefillsThem) {
    sim::StatusBlockBuilder b(38);
    b.supplies(13800, 12100, 4000).partition(0, 1, 0x00).temperature(0, EnvFlag::Present, 21.5f).operatorName("Plus");
    block = b.bytes();
    ApplicationWindows& w = startWindows(block);
    link().timings = CommTimings();   // the real pauses
    ASSERT_EQ(LinkWatch::instance().state(), LinkWatch::State::NeverLinked);
    for (const auto& [name, view] : onlineViews()) {
        ASSERT_NE(view, nullptr) << name;
        ASSERT_NE(LinkWatch::coverOf(view), nullptr) << name;
    }
    // Before any link nothing is covered.
    EXPECT_TRUE(saying(true).isEmpty()) << saying(true).join(u',').toStdString();

    ASSERT_TRUE(connect());
    OnlinePage* page = w.okno->findChild<OnlinePage*>();
    showView(page);
    ASSERT_TRUE(waitFor([&] { return !page->online_status->value(0).isEmpty(); }, 30000));
    ASSERT_TRUE(pollsGoOn(2));
    EXPECT_TRUE(LinkWatch::instance().live());
    EXPECT_TRUE(saying(true).isEmpty()) << saying(true).join(u',').toStdString();
    w.tempPlotWindow->getTempTimer();
    const int livePoints = temperaturePoints();
    EXPECT_GT(livePoints, 0);
    w.ruvRSSI->rssiPlotTimer->start();   // as a hub answer would

    // The panel is killed.
    simulator->stop();
    ASSERT_TRUE(waitFor([&] { return LinkWatch::instance().lost(); }, 60000));
    EXPECT_TRUE(saying(false).isEmpty()) << "still looking live: " << saying(false).join(u',').toStdString();
    EXPECT_FALSE(w.ruvRSSI->rssiPlotTimer->isActive());
    w.tempPlotWindow->getTempTimer();
    EXPECT_EQ(temperaturePoints(), livePoints);
    // For a person to look at: the main window on the online page, and the inputs window.
    if (const QString dir = ScreenshotDir(); !dir.isEmpty()) {
        w.okno->resize(1280, 800);
        w.okno->show();
        w.okno->showPage(page);
        GrabWidget(*w.okno, dir + QStringLiteral("/link_lost_online_page.png"));
        w.online->show();
        GrabWidget(*w.online, dir + QStringLiteral("/link_lost_inputs_window.png"));
        w.online->hide();
    }
    // It stays so while the port is gone.
    QTest::qWait(1500);
    EXPECT_TRUE(saying(false).isEmpty());

    // A panel on a new port: the program relinks and its next poll makes every view live.
    ASSERT_NO_FATAL_FAILURE(moveToNewSimulator(block));
    ASSERT_TRUE(waitFor([&] { return LinkWatch::instance().live(); }, 60000));
    ASSERT_TRUE(pollsGoOn(1));
    EXPECT_TRUE(saying(true).isEmpty()) << "still saying lost: " << saying(true).join(u',').toStdString();
    w.tempPlotWindow->getTempTimer();
    EXPECT_GT(temperaturePoints(), livePoints);
}

// The panel says its hub has no link: the hub's grid says "Brak" and its signal window
// adds no more points, though the polls go on.
TEST_F(HubMissingSim, TheSignalWindowStopsWhileTheHubIsMissing) {
    ApplicationWindows& w = startWindows(sim::StatusBlockBuilder(38).bytes());
    ASSERT_NE(w.pages.hub, nullptr);
    ASSERT_NE(w.ruvRSSI, nullptr);
    ASSERT_TRUE(connect());
    HubGrids& g = *w.pages.hub->grids;
    ASSERT_TRUE(waitFor([&] { return w.ruvRSSI->rssiPlotTimer->isActive(); }, 30000));
    {
        std::lock_guard l(hub.lock);
        hub.linkLost = true;
    }
    ASSERT_TRUE(waitFor([&] { return g.cell(g.ruvOnlineGrid, 0, 1) == TrId("IDS_186"); }, 30000));
    ASSERT_TRUE(pollsGoOn(4));
    EXPECT_FALSE(w.ruvRSSI->rssiPlotTimer->isActive());
    EXPECT_EQ(g.cell(g.ruvOnlineGrid, 0, 1), TrId("IDS_186"));

    // The hub back: its answers start the window again.
    {
        std::lock_guard l(hub.lock);
        hub.linkLost = false;
    }
    EXPECT_TRUE(waitFor([&] { return w.ruvRSSI->rssiPlotTimer->isActive(); }, 30000));
}
