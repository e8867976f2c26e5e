// The environment sensors' live view against a simulated panel: the sensor window opened
// from the online page, the status grids of the sensor tabs, the thermostat's state and
// the analog gauge; the simulator's moving readings and its failed sensor.
#include <gtest/gtest.h>

#include <QLabel>
#include <QLocale>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

#include "app/application.h"
#include "image/texts.h"
#include "online/online_page.h"
#include "online/status_grid.h"
#include "pages/sensors/sensor_tab.h"
#include "pages/sensors/sensors_page.h"
#include "pages/sensors/thermostat_tab.h"
#include "widgets/time_series_chart.h"
#include "protocol/online_status.h"
#include "sim/sim_commands.h"
#include "sim/sim_env.h"
#include "sim/sim_status.h"
#include "support/windows_sim_fixture.h"
#include "support/screenshots.h"

using namespace kyr;
using namespace kyr::test;

namespace {

// Encodes simulated sensor readings into a panel status block and checks them again after
// decoding, first as plain values and then in the windows. The first test passes blocks straight
// to CutOnlineStatus, while the fixture's tests give them to a simulated panel, connect and wait
// for polls before reading the widgets. Readings are functions of the sensor index and the step,
// so expected values are computed from the same step as the block. The same firmware number must
// go to the builder, to apply and to the decoder, because it decides which fields exist.
std::vector<uint8_t> envBlock(int step, sim::EnvSensorFault fault, int firmware = 38) {
    std::vector<uint8_t> block = sim::StatusBlockBuilder(firmware).bytes();
    sim::SimEnvSensors env;
    env.fault = fault;
    env.apply(block, firmware, step);
    return block;
}

// The page is looked up on each call because the windows can be rebuilt within one test.
// startWindows must have run first.
struct EnvOnlineSim : WindowsSimFixture {
    OnlinePage* page() { return windows->okno->findChild<OnlinePage*>(); }
};

// The decimal mark comes from the default locale at the moment of the call: 21.5 becomes "21,5"
// under a Polish one.
QString envOneDecimal(double v) { return QLocale().toString(v, 'f', 1); }

} // namespace

TEST(SimEnvSensors, TheCutReadsWhatTheSimulatorWrites) {
    for (const auto& [text, fault] : {std::pair{"no-sensor", sim::EnvSensorFault::NoSensor},
                                      std::pair{"supply", sim::EnvSensorFault::SupplyProblem},
                                      std::pair{"no-value", sim::EnvSensorFault::NoValue}}) {
        // Starts as None, so a parser that returned true without storing a result would fail the
        // next comparison.
        sim::EnvSensorFault parsed = sim::EnvSensorFault::None;
        EXPECT_TRUE(sim::ParseEnvSensorFault(text, &parsed));
        EXPECT_EQ(parsed, fault);
    }
    sim::EnvSensorFault parsed = sim::EnvSensorFault::None;
    EXPECT_FALSE(sim::ParseEnvSensorFault("melted", &parsed));

    for (int step : {0, 5, 7, 13}) {
        const OnlineStatus s = CutOnlineStatus(envBlock(step, sim::EnvSensorFault::None), 38);
        // These parts are optional and are dereferenced below, so the test must stop here if one
        // is absent.
        ASSERT_TRUE(s.envSensors && s.system && s.thermostatStates);
        for (int i = 0; i < 8; ++i) {
            const bool fitted = i < sim::SimEnvSensors::FittedSensors;
            // Comparing the masked value with 1 relies on Present being bit 0.
            EXPECT_EQ(s.envSensors->temperature(i).flags & EnvFlag::Present, fitted ? 1 : 0);
            if (!fitted) continue;
            EXPECT_FLOAT_EQ(float(s.envSensors->temperature(i).value), sim::SimEnvSensors::temperature(i, step));
            // 0x0E keeps bits 1 to 3, the alarms, and drops the presence bit: flags of 0x03 would
            // compare as 0x02.
            EXPECT_EQ(s.envSensors->temperature(i).flags & 0x0E, sim::SimEnvSensors::temperatureAlarms(i, step));
            EXPECT_EQ(s.envSensors->humidity(i).value, sim::SimEnvSensors::humidity(i, step));
            EXPECT_EQ(s.envSensors->co2(i).value, sim::SimEnvSensors::co2(i, step));
            EXPECT_EQ(s.envSensors->tvoc(i).value, sim::SimEnvSensors::tvoc(i, step));
        }
        EXPECT_EQ(*s.thermostatStates, sim::SimEnvSensors::thermostatStates(step));
        EXPECT_FLOAT_EQ(s.system->analogValue(), sim::SimEnvSensors::analogValue(step));
    }
    // The readings move.
    EXPECT_NE(sim::SimEnvSensors::temperature(0, 0), sim::SimEnvSensors::temperature(0, 5));
    EXPECT_NE(sim::SimEnvSensors::thermostatStates(0), sim::SimEnvSensors::thermostatStates(3));
    // The faults hit sensor 2.
    const int f = sim::SimEnvSensors::FaultySensor;
    const OnlineStatus none = CutOnlineStatus(envBlock(1, sim::EnvSensorFault::NoSensor), 38);
    // Temperature has fault flags of its own, while humidity, CO2 and TVOC share NoSensor, hence
    // the separate checks.
    EXPECT_TRUE(none.envSensors->temperature(f).flags & EnvFlag::TemperatureNoSensor);
    for (EnvReading r : {none.envSensors->humidity(f), none.envSensors->co2(f), none.envSensors->tvoc(f)})
        EXPECT_TRUE(r.flags & EnvFlag::NoSensor);
    // The neighbouring sensor shows that the fault stays with one sensor.
    EXPECT_FALSE(none.envSensors->temperature(f + 1).flags & EnvFlag::TemperatureNoSensor);
    const OnlineStatus supply = CutOnlineStatus(envBlock(1, sim::EnvSensorFault::SupplyProblem), 38);
    EXPECT_TRUE(supply.envSensors->temperature(f).flags & EnvFlag::TemperatureSupplyProblem);
    const OnlineStatus noValue = CutOnlineStatus(envBlock(1, sim::EnvSensorFault::NoValue), 38);
    EXPECT_TRUE(noValue.envSensors->tvoc(f).flags & EnvFlag::TvocNoValue);
    // An older panel sends no thermostat states.
    EXPECT_FALSE(CutOnlineStatus(envBlock(1, sim::EnvSensorFault::None, 37), 37).thermostatStates);
}

TEST_F(EnvOnlineSim, SensorWindowTabsThermostatAndGaugeFollowThePanel) {
    const int step = 5;   // temperature sensor 1 in alarm (a), thermostats 1 and 3 on
    ApplicationWindows& w = startWindows(envBlock(step, sim::EnvSensorFault::SupplyProblem));
    ASSERT_TRUE(connect());
    OnlinePage* p = page();
    ASSERT_NE(p, nullptr);
    ASSERT_NE(p->showSensors, nullptr);
    EXPECT_EQ(p->showSensors->objectName(), QStringLiteral("envsesnsorsshow"));
    EXPECT_EQ(p->showSensors->text(), QStringLiteral("Podgląd stanu czujników"));
    Tenvsensorwindow& env = *w.envsensorwindow;
    p->showSensors->click();
    ASSERT_TRUE(env.isVisible());
    // The grid is empty until a status has been received and decoded, so the first value marks the
    // arrival of live data.
    ASSERT_TRUE(waitFor([&] { return !env.temperaturegrid->cell(0, 2).isEmpty(); }));
    ASSERT_TRUE(pollsGoOn(2));

    // The window: names, values, states and alarms of every sensor fitted.
    EXPECT_EQ(env.temperaturegrid->cell(0, 1), DefaultSensorName(0));
    // Rows are sensor indexes from 0. Column 1 holds the name, 2 the value, 3 the state, and the
    // alarm images start at 4.
    EXPECT_EQ(env.temperaturegrid->cell(0, 2), envOneDecimal(sim::SimEnvSensors::temperature(0, step)));
    EXPECT_EQ(env.temperaturegrid->cell(0, 3), QStringLiteral("ok"));
    EXPECT_EQ(env.temperaturegrid->cellImage(0, 4), StateImage::Active);
    // Row 1 is sensor 2, which has the supply fault: its value is blank and a text on yellow
    // replaces "ok".
    EXPECT_EQ(env.temperaturegrid->cell(1, 2), QString());
    EXPECT_EQ(env.temperaturegrid->cell(1, 3), Ids(530));
    EXPECT_EQ(env.temperaturegrid->item(1, 3)->background().color(), OnlineColour::Yellow());
    EXPECT_EQ(env.temperaturegrid->cellImage(3, 5), StateImage::Active);
    EXPECT_EQ(env.humiditygrid->cell(2, 2), QString::number(sim::SimEnvSensors::humidity(2, step)));
    EXPECT_EQ(env.humiditygrid->cellImage(2, 4), StateImage::Active);
    EXPECT_EQ(env.co2grid->cell(4, 2), QString::number(sim::SimEnvSensors::co2(4, step)));
    EXPECT_EQ(env.co2grid->cellImage(4, 5), StateImage::Active);
    EXPECT_EQ(env.tvocgrid->cell(5, 2), QString::number(sim::SimEnvSensors::tvoc(5, step)));
    // Sensors 7 and 8 are not fitted: their rows stay empty.
    EXPECT_EQ(env.temperaturegrid->cell(6, 2), QString());
    EXPECT_EQ(env.tvocgrid->cell(7, 3), QString());

    // The sensor tabs: the shown sensor's reading in the one-row grid.
    SensorsPage& sensors = *w.pages.sensors;
    showView(&sensors.sensorTab(SensorKind::Temperature));
    // The one-row grid has no name column, so the value is in column 0 and the state in column 1.
    EXPECT_EQ(sensors.sensorTab(SensorKind::Temperature).controls().statusGrid->cell(0, 0),
              envOneDecimal(sim::SimEnvSensors::temperature(0, step)));
    sensors.sensorTab(SensorKind::Temperature).selectSensor(1);
    // Read without waiting for another poll, so selecting a sensor must itself refill the grid.
    EXPECT_EQ(sensors.sensorTab(SensorKind::Temperature).controls().statusGrid->cell(0, 1), Ids(530));
    showView(&sensors.sensorTab(SensorKind::Co2));
    sensors.sensorTab(SensorKind::Co2).selectSensor(4);
    EXPECT_EQ(sensors.sensorTab(SensorKind::Co2).controls().statusGrid->cell(0, 0),
              QString::number(sim::SimEnvSensors::co2(4, step)));

    // Thermostat 1, made active: "ON" (its bit is set in every step).
    ThermostatTab& thermo = sensors.thermostats();
    showView(&thermo);
    EXPECT_FALSE(thermo.controls().thermoStateBox->isHidden());
    // The panel already reports this thermostat as on, but the label stays inactive as long as bit
    // 0 of the record's flags1 is clear.
    EXPECT_EQ(thermo.controls().thermoText->text(), QStringLiteral("nieaktywny"));
    // The bit is set in the program's own data, not in the panel. ThermostatToGUI then shows the
    // changed record, and the following polls supply the on state.
    w.okno->model().records.thermostats.thermostat[0].flags1 |= 1;
    thermo.ThermostatToGUI(thermo.selected());
    ASSERT_TRUE(pollsGoOn(2));
    EXPECT_EQ(thermo.controls().thermoText->text(), QStringLiteral("ON"));

    // The analog gauge: 5.0 V of 0-10 V.
    showView(w.analogwin);
    // The gauge counts in thousandths of full scale: 5.0 / 10.0 * 1000 gives 500.
    EXPECT_EQ(w.analogwin->controls().gauge->value(),
              int(std::lround(sim::SimEnvSensors::analogValue(step) / 10.0 * 1000)));

    // The panel's readings move: the window follows.
    const int later = 10;
    simulator->setStatusBlock(envBlock(later, sim::EnvSensorFault::None));
    // Sensor 2 showed the supply fault until now, so "ok" in its row proves that the new block has
    // arrived. Checking the other cells earlier could compare old readings with the new step.
    ASSERT_TRUE(waitFor([&] { return env.temperaturegrid->cell(1, 3) == QStringLiteral("ok"); }));
    ASSERT_TRUE(pollsGoOn(2));
    EXPECT_EQ(env.temperaturegrid->cell(0, 2), envOneDecimal(sim::SimEnvSensors::temperature(0, later)));
    EXPECT_EQ(env.temperaturegrid->cellImage(0, 4), StateImage::Normal);
    EXPECT_EQ(env.temperaturegrid->item(1, 3)->background().color(), OnlineColour::Green());

    // "Wykres": the temperature plot with its caption.
    env.sButton1->click();
    EXPECT_TRUE(w.tempPlotWindow->isVisible());
    EXPECT_EQ(w.tempPlotWindow->windowTitle(), QStringLiteral("Wykresy temperatury"));
    EXPECT_EQ(w.tempPlotWindow->tempPlot->seriesName(0), DefaultSensorName(0));

    // The button again: the window goes; the tabs still follow the poll.
    p->showSensors->click();
    EXPECT_FALSE(env.isVisible());
    // The temperature tab still has sensor 2 selected from above, the one this fault hits, so its
    // state cell can serve as the signal.
    simulator->setStatusBlock(envBlock(later, sim::EnvSensorFault::NoSensor));
    showView(&sensors.sensorTab(SensorKind::Temperature));
    ASSERT_TRUE(waitFor([&] {
        return sensors.sensorTab(SensorKind::Temperature).controls().statusGrid->cell(0, 1) == Ids(433);
    }));
    EXPECT_EQ(env.temperaturegrid->cell(1, 3), QStringLiteral("ok"));   // the hidden window is left alone
}

TEST_F(EnvOnlineSim, Screenshots) {
    const QString dir = ScreenshotDir();
    if (dir.isEmpty()) GTEST_SKIP() << "KYR_SCREENSHOT_DIR not set";
    for (const Language lang : {Language::Polish, Language::English}) {
        // Each pass builds its own windows and connection. The language is set before the windows
        // are created, and the English pass also goes through the main window's own switch.
        TextTable::instance().setLanguage(lang);
        ApplicationWindows& w = startWindows(envBlock(5, sim::EnvSensorFault::SupplyProblem));
        if (lang == Language::English) w.okno->EnglishClick();
        ASSERT_TRUE(connect());
        const QString tag = lang == Language::Polish ? QStringLiteral("pl") : QStringLiteral("en");
        SensorsPage& sensors = *w.pages.sensors;
        // Without the active bit the thermostat tab would be pictured as inactive, as in the test
        // above.
        w.okno->model().records.thermostats.thermostat[0].flags1 |= 1;
        sensors.thermostats().ThermostatToGUI(0);
        page()->showSensors->click();
        ASSERT_TRUE(pollsGoOn(3));
        w.okno->showPage(&sensors);
        w.okno->resize(1280, 800);
        w.okno->show();
        for (int t = 0; t < 5; ++t) {
            sensors.tabWidget()->setCurrentIndex(t);
            // Tabs from SensorKindCount on have no sensor to select. Tab 0 shows sensor 1, and the
            // other sensor tabs show sensor 2, the one with the supply fault.
            if (t < SensorKindCount) sensors.sensorTab(SensorKind(t)).selectSensor(t == 0 ? 0 : 1);
            ASSERT_TRUE(pollsGoOn(2));
            // Lets pending layout and paint events run, so that the picture shows the polled
            // values.
            QTest::qWait(100);
            w.okno->grab().save(dir + QStringLiteral("/sensor_tab_%1_%2.png").arg(tag).arg(t));
        }
        QTest::qWait(100);
        w.envsensorwindow->grab().save(dir + QStringLiteral("/sensor_window_%1.png").arg(tag));
        w.analogwin->show();
        ASSERT_TRUE(pollsGoOn(2));
        QTest::qWait(100);
        w.analogwin->grab().save(dir + QStringLiteral("/analog_window_%1.png").arg(tag));
        // The communication thread is stopped while the windows and the simulator still exist. The
        // windows go next and the simulator last, which leaves the next language a fresh start.
        link().StopCommThread(true);
        windows.reset();
        simulator->stop();
    }
    // The text table is shared by the whole process, so later tests would otherwise start in
    // English.
    TextTable::instance().setLanguage(Language::Polish);
}
