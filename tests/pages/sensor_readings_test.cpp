// The live readings of the environment sensors: the one-row status grid of each sensor
// tab, the sensor window's grids, the thermostat's state label and the analog gauge,
// from status blocks built as a panel sends them.
#include <gtest/gtest.h>

#include <cmath>
#include <QGroupBox>
#include <QLabel>
#include <QLocale>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>

#include "image/texts.h"
#include "online/online_page.h"
#include "online/status_grid.h"
#include "pages/sensors/sensor_status_rows.h"
#include "pages/sensors/sensors_online.h"
#include "pages/sensors/sensor_tab.h"
#include "pages/sensors/sensors_page.h"
#include "pages/sensors/tanalogwin.h"
#include "pages/sensors/tenvsensorwindow.h"
#include "pages/sensors/thermostat_tab.h"
#include "protocol/online_status.h"
#include "sim/sim_status.h"
#include "support/page_fixture.h"
#include "widgets/link_watch.h"
#include "widgets/online_site.h"

using namespace kyr;

namespace {

// Readings as the status poll's cut makes them from a block.
EnvSensorReadings envReadingsOf(const sim::StatusBlockBuilder& b) {
    // The block goes through CutOnlineStatus with the builder's own firmware version, so these
    // tests cover the cutting of the bytes as well as the display.
    const OnlineStatus s = CutOnlineStatus(b.bytes(), b.firmwareVersion());
    EXPECT_TRUE(s.envSensors.has_value());
    // EXPECT_TRUE does not stop the function, so a block without readings gives empty ones here
    // instead of reading an empty optional.
    return s.envSensors.value_or(EnvSensorReadings{});
}

// Uses the default locale's decimal sign, so 21.5 is expected as "21,5" on one machine and "21.5"
// on another. Compare temperature and gauge texts through this helper, not with a literal.
QString envOneDecimal(double v) { return QLocale().toString(v, 'f', 1); }

// One row of the table test: the flags and value put into a status block, then the cells expected
// from them. An invalid stateColour means that the state cell must have no background.
struct ReadingCase {
    const char* what;
    SensorKind kind;
    uint8_t flags;
    double value;
    QString valueText;            // expected cells
    const char* stateId;          // nullptr: empty
    QColor stateColour;
    // In column order from column 2 on. Kinds with two alarms fill the third entry with envX,
    // which is not compared.
    std::array<StateImage, 3> alarms;
};

// The value is narrowed to the type the builder takes: 8 bits for humidity, 16 bits for CO2 and
// TVOC, so a case must stay within 255 or 65535. Temperature goes in as a float, which lets the
// NaN case through.
void envPutReading(sim::StatusBlockBuilder& b, SensorKind kind, int sensor, uint8_t flags, double value) {
    switch (kind) {
    case SensorKind::Temperature: b.temperature(sensor, flags, float(value)); break;
    case SensorKind::Humidity: b.humidity(sensor, flags, uint8_t(value)); break;
    case SensorKind::Co2: b.co2(sensor, flags, uint16_t(value)); break;
    case SensorKind::Tvoc: b.tvoc(sensor, flags, uint16_t(value)); break;
    }
}

// The order of the members matters: the texts are loaded before the page builds its captions, and
// the holder is built before the page and destroyed after it, because the page is given the
// holder's model.
struct SensorReadingsFixture : ::testing::Test {
    test::TextsLoaded textsLoaded;
    test::ModelHolder h;
    SensorsPage page{*h.model, {}};
};

constexpr StateImage envN = StateImage::Normal, envA = StateImage::Active, envX = StateImage::None;

} // namespace

// Bit 0x01 means a reading is present, and without it the row is empty whatever else is set. For
// temperature 0x02, 0x04 and 0x08 are the alarms, 0x10 is no sensor and 0x20 a supply problem. For
// humidity and CO2 0x08 is no sensor. TVOC also uses 0x08 for that, and 0x10 for no value yet. So
// 0x09 is a gradient alarm on a temperature but a missing sensor on a humidity reading.
TEST_F(SensorReadingsFixture, ReadingsBecomeTheCellsOfTheStatusGrid) {
    // The default-built colour is invalid, which is how a case asks for no background.
    const QColor green = OnlineColour::Green(), yellow = OnlineColour::Yellow(), none;
    // A temperature is rounded to one decimal, so 21.46 is expected as 21.5. A failed sensor
    // leaves the value cell empty even though the block carries a number such as 85.0.
    const ReadingCase cases[] = {
        {"temperature ok", SensorKind::Temperature, 0x01, 21.46, envOneDecimal(21.5), "MSG_online_ok", green, {envN, envN, envN}},
        {"negative temperature", SensorKind::Temperature, 0x01, -4.5, envOneDecimal(-4.5), "MSG_online_ok", green, {envN, envN, envN}},
        {"no reading", SensorKind::Temperature, 0x00, 21.0, QString(), nullptr, none, {envX, envX, envX}},
        {"temperature no sensor", SensorKind::Temperature, 0x11, 85.0, QString(), "IDS_433", yellow, {envN, envN, envN}},
        {"temperature supply problem", SensorKind::Temperature, 0x21, 85.0, QString(), "IDS_530", yellow, {envN, envN, envN}},
        {"supply problem before no sensor", SensorKind::Temperature, 0x31, 85.0, QString(), "IDS_530", yellow, {envN, envN, envN}},
        {"temperature alarms", SensorKind::Temperature, 0x0F, 30.0, envOneDecimal(30.0), "MSG_online_ok", green, {envA, envA, envA}},
        {"temperature gradient only", SensorKind::Temperature, 0x09, 30.0, envOneDecimal(30.0), "MSG_online_ok", green, {envN, envN, envA}},
        {"damaged temperature", SensorKind::Temperature, 0x01, std::nan(""), QStringLiteral("???"), "MSG_online_ok", green, {envN, envN, envN}},
        {"humidity ok", SensorKind::Humidity, 0x01, 55, QStringLiteral("55"), "MSG_online_ok", green, {envN, envN, envX}},
        {"humidity alarm (a)", SensorKind::Humidity, 0x03, 91, QStringLiteral("91"), "MSG_online_ok", green, {envA, envN, envX}},
        {"humidity no sensor", SensorKind::Humidity, 0x09, 0, QString(), "IDS_433", yellow, {envN, envN, envX}},
        {"humidity no reading", SensorKind::Humidity, 0x08, 40, QString(), nullptr, none, {envX, envX, envX}},
        {"CO2 alarm (b)", SensorKind::Co2, 0x05, 1234, QStringLiteral("1234"), "MSG_online_ok", green, {envN, envA, envX}},
        {"CO2 no sensor", SensorKind::Co2, 0x09, 1234, QString(), "IDS_433", yellow, {envN, envN, envX}},
        {"TVOC ok", SensorKind::Tvoc, 0x01, 65535, QStringLiteral("65535"), "MSG_online_ok", green, {envN, envN, envX}},
        {"TVOC no value yet", SensorKind::Tvoc, 0x11, 300, QString(), "MSG_online_ok", green, {envN, envN, envX}},
        {"TVOC no sensor", SensorKind::Tvoc, 0x19, 300, QString(), "IDS_433", yellow, {envN, envN, envX}},
    };
    for (const ReadingCase& c : cases) {
        // Names the case in each failure message, since all cases share the same check lines.
        SCOPED_TRACE(c.what);
        SensorTab& tab = page.sensorTab(c.kind);
        tab.selectSensor(6);
        // Something shown before, so that a cleared row is seen to be cleared.
        sim::StatusBlockBuilder before(38);
        // 0x0F switches on all three temperature alarms; for the other kinds its 0x08 bit is the
        // no-sensor flag. Either way the row holds something that the next reading has to replace.
        envPutReading(before, c.kind, 6, 0x0F, 50);
        const EnvSensorReadings r0 = envReadingsOf(before);
        tab.ShowReading(&r0);
        sim::StatusBlockBuilder b(38);
        envPutReading(b, c.kind, 6, c.flags, c.value);
        // If the tab picked the wrong index, the value cell would show 12, a number that no case
        // expects.
        envPutReading(b, c.kind, 5, 0x01, 12);   // a neighbour the tab does not show
        const EnvSensorReadings r = envReadingsOf(b);
        tab.ShowReading(&r);

        TableGrid& grid = *tab.controls().statusGrid;
        ASSERT_EQ(grid.rowCount(), 1);
        // Value and state come first, then one column for each alarm: 2 + 3 for temperature, 2 + 2
        // for the rest.
        ASSERT_EQ(grid.columnCount(), c.kind == SensorKind::Temperature ? 5 : 4);
        EXPECT_EQ(grid.cell(0, 0), c.valueText);
        EXPECT_EQ(grid.cell(0, 1), c.stateId ? Tr(QString::fromLatin1(c.stateId)) : QString());
        const QTableWidgetItem* state = grid.item(0, 1);
        // Stops the test before the null item would be dereferenced below.
        ASSERT_NE(state, nullptr);
        if (c.stateColour.isValid()) {
            EXPECT_EQ(state->background().color(), c.stateColour);
        } else {
            // A brush that was never set still reports a colour, so an uncoloured cell is
            // recognised by its style instead.
            EXPECT_EQ(state->background().style(), Qt::NoBrush);
        }
        // Alarm a sits in column 2 + a, and the loop stops at the kind's own alarm count.
        for (int a = 0; a < SensorAlarmCount(c.kind); ++a) EXPECT_EQ(grid.cellImage(0, 2 + a), c.alarms[size_t(a)]) << "alarm " << a;
    }
}

TEST_F(SensorReadingsFixture, StatusGridsAreNamedAndCaptionedPerKind) {
    // Indexed by the numeric value of SensorKind, so this list must keep the order of the enum.
    const char* names[] = {"temperaturegrid", "humiditygrid", "co2grid", "tvocgrid"};
    for (const EnvSensorKind& kind : SensorKinds()) {
        TableGrid* grid = page.sensorTab(kind.kind).controls().statusGrid;
        EXPECT_EQ(grid->objectName(), QString::fromLatin1(names[int(kind.kind)]));
        EXPECT_EQ(grid->horizontalHeaderItem(0)->text(), QStringLiteral("Wartość"));
        EXPECT_EQ(grid->horizontalHeaderItem(1)->text(), QStringLiteral("Stan"));
        EXPECT_EQ(grid->horizontalHeaderItem(2)->text(), QStringLiteral("Alarm (a)"));
        // Column 4 exists for temperature alone; asking another grid for its header would give a
        // null item.
        if (kind.kind == SensorKind::Temperature) {
            EXPECT_EQ(grid->horizontalHeaderItem(4)->text(), QStringLiteral("Alarm grad."));
        }
    }
    // The page already exists here, so its headers have to follow the language change without
    // being rebuilt.
    TextTable::instance().setLanguage(Language::English);
    EXPECT_EQ(page.sensorTab(SensorKind::Co2).controls().statusGrid->horizontalHeaderItem(1)->text(), QStringLiteral("State"));
    // The text table is one shared instance, and the other tests expect Polish texts such as
    // "Wartość" from it.
    TextTable::instance().setLanguage(Language::Polish);
}

TEST_F(SensorReadingsFixture, ChoosingAnotherSensorShowsItsReadingAtOnceAndNoReadingEmptiesTheRow) {
    SensorTab& tab = page.sensorTab(SensorKind::Humidity);
    sim::StatusBlockBuilder b(38);
    // Sensors 0 and 3 are the ones in the block; every other index counts as not present.
    b.humidity(0, 0x01, 33).humidity(3, 0x01, 77);
    const EnvSensorReadings r = envReadingsOf(b);
    tab.selectSensor(0);
    tab.ShowReading(&r);
    EXPECT_EQ(tab.controls().statusGrid->cell(0, 0), QStringLiteral("33"));
    // ShowReading is not called again, so 77 has to come from the readings the tab kept from the
    // last poll.
    tab.selectSensor(3);
    EXPECT_EQ(tab.controls().statusGrid->cell(0, 0), QStringLiteral("77"));
    tab.selectSensor(5);   // not present
    EXPECT_EQ(tab.controls().statusGrid->cell(0, 0), QString());
    EXPECT_EQ(tab.controls().statusGrid->cell(0, 1), QString());
    // Puts 77 back into the row first, so that the null reading below has something to clear.
    tab.selectSensor(3);
    tab.ShowReading(nullptr);   // a poll without the readings keeps nothing stale
    EXPECT_EQ(tab.controls().statusGrid->cell(0, 0), QString());
}

// The window treats a missing sensor differently from a tab: a tab empties its row, while the
// window leaves the row as the last poll filled it. A sensor that is present but failed does lose
// its value here.
TEST_F(SensorReadingsFixture, SensorWindowFillsPresentRowsAndKeepsTheOthers) {
    Tenvsensorwindow w;
    // The window has no names of its own and asks through this callback, so it must be set before
    // ShowNames.
    w.sensorName = [this](SensorKind kind, int n) { return page.sensorTab(kind).sensorName(n); };
    ASSERT_EQ(w.temperaturegrid->rowCount(), 8);
    // Number, name, value and state, then the three alarms; the other kinds have no gradient
    // column, hence six below.
    EXPECT_EQ(w.temperaturegrid->columnCount(), 7);
    for (TableGrid* g : {w.humiditygrid, w.co2grid, w.tvocgrid}) {
        ASSERT_EQ(g->rowCount(), 8);
        EXPECT_EQ(g->columnCount(), 6);
    }
    const QStringList headers{QStringLiteral("Nazwa"), QStringLiteral("Wartość"), QStringLiteral("Stan"),
                              QStringLiteral("Alarm (a)"), QStringLiteral("Alarm (b)"), QStringLiteral("Alarm grad.")};
    // Starts at 1 because the number column is not in the list, so column c is compared with
    // headers[c - 1].
    for (int c = 1; c < 7; ++c) EXPECT_EQ(w.temperaturegrid->horizontalHeaderItem(c)->text(), headers[c - 1]);
    EXPECT_EQ(w.sButton1->text(), QStringLiteral("Wykres"));

    // Gives the sensors their default names, which the checks after ShowNames count on.
    for (const EnvSensorKind& kind : SensorKinds()) page.sensorTab(kind.kind).ResetSensors();
    w.ShowNames();
    EXPECT_EQ(w.temperaturegrid->cell(0, 1), DefaultSensorName(0));
    EXPECT_EQ(w.tvocgrid->cell(7, 1), DefaultSensorName(7));
    // The number column counts from 1, so row 4 shows 5.
    EXPECT_EQ(w.co2grid->cell(4, 0), QStringLiteral("5"));

    sim::StatusBlockBuilder first(38);
    // Each row gets its own value, so a mix-up of rows or kinds would show: index 7 reads 27.0
    // degrees, index 2 has 42 for humidity and index 3 has 603 for CO2.
    for (int i = 0; i < 8; ++i) {
        first.temperature(i, 0x01, 20.0f + float(i));
        first.humidity(i, 0x01, uint8_t(40 + i));
        first.co2(i, 0x01, uint16_t(600 + i));
        first.tvoc(i, 0x01, uint16_t(100 + i));
    }
    w.ShowEnvReadings(envReadingsOf(first));
    EXPECT_EQ(w.temperaturegrid->cell(7, 2), envOneDecimal(27.0));
    EXPECT_EQ(w.humiditygrid->cell(2, 2), QStringLiteral("42"));
    EXPECT_EQ(w.co2grid->cell(3, 3), QStringLiteral("ok"));
    // The alarms start at column 4 in this window, so column 5 is alarm (b).
    EXPECT_EQ(w.tvocgrid->cellImage(0, 5), StateImage::Normal);

    // The next poll: sensor 1 gone (its row stays as it was), sensor 2 failed, sensor 3 in alarm.
    sim::StatusBlockBuilder second(38);
    for (int i = 1; i < 8; ++i) {
        second.temperature(i, 0x01, 20.0f + float(i));
        second.humidity(i, 0x01, uint8_t(40 + i));
    }
    // Replaces some of the readings just put in. 0x21 is a supply problem and 0x09 a missing
    // humidity sensor. 0x0B is alarm (a) with the gradient alarm, so columns 4 and 6 are active
    // and 5 is not. 0x05 is alarm (b) alone.
    second.temperature(1, 0x21, 0.0f).humidity(1, 0x09, 0).temperature(2, 0x0B, 22.0f).humidity(2, 0x05, 42);
    w.ShowEnvReadings(envReadingsOf(second));
    // Index 0 was left out of the second block, so its 20.0 and "ok" are still those of the first
    // poll.
    EXPECT_EQ(w.temperaturegrid->cell(0, 2), envOneDecimal(20.0));
    EXPECT_EQ(w.temperaturegrid->cell(0, 3), QStringLiteral("ok"));
    // The supply problem clears the old 21.0 rather than leaving it beside a fault text.
    EXPECT_EQ(w.temperaturegrid->cell(1, 2), QString());
    EXPECT_EQ(w.temperaturegrid->cell(1, 3), Ids(530));
    EXPECT_EQ(w.temperaturegrid->item(1, 3)->background().color(), OnlineColour::Yellow());
    EXPECT_EQ(w.humiditygrid->cell(1, 3), Ids(433));
    EXPECT_EQ(w.temperaturegrid->cellImage(2, 4), StateImage::Active);
    EXPECT_EQ(w.temperaturegrid->cellImage(2, 5), StateImage::Normal);
    EXPECT_EQ(w.temperaturegrid->cellImage(2, 6), StateImage::Active);
    EXPECT_EQ(w.humiditygrid->cellImage(2, 4), StateImage::Normal);
    EXPECT_EQ(w.humiditygrid->cellImage(2, 5), StateImage::Active);
    // CO2 and TVOC were not in this poll: their rows keep the first poll's values.
    EXPECT_EQ(w.co2grid->cell(3, 2), QStringLiteral("603"));
}

TEST_F(SensorReadingsFixture, ShowButtonTogglesTheWindowAndWykresOpensThePlot) {
    Tenvsensorwindow w;
    int names = 0, plots = 0;
    // The callback counts its calls, which shows how many names one opening of the window asks
    // for.
    w.sensorName = [&](SensorKind, int n) {
        ++names;
        return QStringLiteral("S%1").arg(n + 1);
    };
    w.showPlot = [&] { ++plots; };
    // The same method opens and closes the window; the names are fetched on opening, so changes
    // made in the tabs while it was closed are picked up.
    w.envsesnsorsshowClick();
    EXPECT_TRUE(w.isVisible());
    // Four kinds with eight sensors each, every name asked for once.
    EXPECT_EQ(names, 32);
    EXPECT_EQ(w.humiditygrid->cell(5, 1), QStringLiteral("S6"));
    w.envsesnsorsshowClick();
    EXPECT_FALSE(w.isVisible());
    // The window is hidden by now; click() needs the button to be enabled, not visible.
    w.sButton1->click();
    EXPECT_EQ(plots, 1);
}

TEST_F(SensorReadingsFixture, ThermostatStateFollowsTheMaskForIndexesZeroToSevenOnly) {
    ThermostatTab& tab = page.thermostats();
    tab.ResetThermostats();
    const auto& c = tab.controls();
    // isHidden() is used because the page is never shown in this test: isVisible() would be false
    // whatever the tab did to the box.
    EXPECT_TRUE(c.thermoStateBox->isHidden());
    EXPECT_EQ(c.thermoImage->objectName(), QStringLiteral("thermoImage"));
    // Outside 0-7: nothing, not even the box.
    for (int bad : {-1, 8, 100}) {
        // The result tells whether the index was accepted. A full mask makes sure that the refusal
        // comes from the index and not from a clear bit.
        EXPECT_FALSE(tab.ShowThermostatState(0xFF, bad)) << bad;
        EXPECT_TRUE(c.thermoStateBox->isHidden());
        EXPECT_EQ(c.thermoText->text(), QString());
    }
    // Thermostat 8 active: its bit is bit 7.
    h.records().thermostats.thermostat[7].flags1 |= 1;
    h.records().thermostats.thermostat[0].flags1 |= 1;
    tab.ThermostatToGUI(tab.selected());   // the page shows the records as they are now
    // 0x80 is 1 << 7, the bit of index 7.
    EXPECT_TRUE(tab.ShowThermostatState(0x80, 7));
    EXPECT_FALSE(c.thermoStateBox->isHidden());
    EXPECT_EQ(c.thermoText->text(), QStringLiteral("ON"));
    EXPECT_EQ(c.thermoImage->property("stateImage").toInt(), int(StateImage::Active));
    // 0x7F has every bit but the seventh set, so OFF can come from this thermostat's own bit
    // alone.
    EXPECT_TRUE(tab.ShowThermostatState(0x7F, 7));
    EXPECT_EQ(c.thermoText->text(), QStringLiteral("OFF"));
    EXPECT_EQ(c.thermoImage->property("stateImage").toInt(), int(StateImage::Normal));
    // A bad index after a good one leaves the label as it was.
    EXPECT_FALSE(tab.ShowThermostatState(0x80, 8));
    EXPECT_EQ(c.thermoText->text(), QStringLiteral("OFF"));
    // Not active in its record (the reset clears the bit): "nieaktywny" whatever the mask.
    EXPECT_TRUE(tab.ShowThermostatState(0xFF, 3));
    EXPECT_EQ(c.thermoText->text(), QStringLiteral("nieaktywny"));
    EXPECT_EQ(c.thermoImage->property("stateImage").toInt(), int(StateImage::Inactive));
    // The shown thermostat by default, and again at once when another is chosen.
    tab.selectThermostat(0);
    // With no index given, the mask is applied to the thermostat selected just above, here bit 0.
    EXPECT_TRUE(tab.ShowThermostatState(0x01));
    EXPECT_EQ(c.thermoText->text(), QStringLiteral("ON"));
    // No new mask is passed. The tab applies the kept 0x01 to index 7, whose bit is clear, and so
    // changes to OFF.
    tab.selectThermostat(7);
    EXPECT_EQ(c.thermoText->text(), QStringLiteral("OFF"));
}

TEST_F(SensorReadingsFixture, AnalogGaugeFollowsThePolledValueInsideItsRange) {
    Tanalogwin w;
    AnalogInputRecord record{};
    ResetAnalogInput(record);   // physical 0.0 to 10.0, unit "V"
    // The gauge takes its range and unit from the attached record, so this comes before the first
    // value is set.
    w.attach(&record, {});
    const auto& c = w.controls();
    EXPECT_EQ(c.gauge->objectName(), QStringLiteral("analoggauge"));
    w.setGaugeValue(2.5);
    // The gauge holds whole numbers in hundredths of the unit: 2.5 V becomes 250.
    EXPECT_EQ(c.gauge->value(), 250);
    EXPECT_EQ(c.gaugeText->text(), envOneDecimal(2.5) + QStringLiteral(" V"));
    w.setGaugeValue(12.0);   // beyond the range: the needle stops at the end
    EXPECT_EQ(c.gauge->value(), c.gauge->maximum());
    w.setGaugeValue(-3.0);
    EXPECT_EQ(c.gauge->value(), c.gauge->minimum());
    // Moves the needle away from both ends, so that the next checks can tell "left alone" from
    // "stopped at an end".
    w.setGaugeValue(7.5);
    // Converting NaN or infinity to an integer is undefined in C++, so such a value has to be
    // caught before the gauge position is worked out.
    w.setGaugeValue(std::nan(""));   // a damaged value leaves the needle
    EXPECT_EQ(c.gauge->value(), 750);
    EXPECT_TRUE(c.gaugeText->text().startsWith(QStringLiteral("???")));
    // Infinity counts as damaged, not as beyond the range: the needle stays at 750 and does not go
    // to the maximum as it did for 12.0.
    w.setGaugeValue(INFINITY);
    EXPECT_EQ(c.gauge->value(), 750);
}

namespace {

// Puts the link watch back to "never linked" at the end, whatever the test did.
struct EnvLinkWatchReset {
    EnvLinkWatchReset() { LinkWatch::instance().reset(); }
    ~EnvLinkWatchReset() { LinkWatch::instance().reset(); }
};

// One poll through the feed, as the connection publishes it.
void envPublish(OnlineSite& feed, const sim::StatusBlockBuilder& b) {
    LinkWatch::instance().pollShown();
    feed.beginPoll(std::make_shared<OnlineStatus>(CutOnlineStatus(b.bytes(), b.firmwareVersion())), QString());
    feed.run(FeedStep::ShowOnlineStatus);
    feed.endPoll();
}

// The cover of a watched widget says the link is lost and is on screen with it.
bool envSaysLost(const QWidget* w) {
    const QWidget* cover = LinkWatch::coverOf(w);
    return cover && cover->isVisible() && cover->toolTip() == LinkWatch::lostText();
}

} // namespace

// After a lost link no sensor reading looks live, on whichever tab is opened then: each
// tab's one-row status grid is covered with its last reading, the thermostat's state says
// so, the analog gauge is covered; the next poll makes them live again.
TEST_F(SensorReadingsFixture, ALostLinkShowsNoReadingAsLiveUntilTheNextPoll) {
    EnvLinkWatchReset watchReset;
    OnlineSite feed;
    Tanalogwin analog;
    AnalogInputRecord record{};
    ResetAnalogInput(record);
    analog.attach(&record, {});
    h.records().thermostats.thermostat[0].flags1 |= 1;
    // Makes the tab take up the active bit set just above; the state shown later depends on it.
    page.thermostats().ThermostatToGUI(0);
    // Connects the page and the gauge window to the feed; it has to come before the first poll, or
    // that poll would reach neither.
    InstallSensorsOnline(feed, {.sensors = &page, .analog = &analog});
    page.resize(1000, 700);
    // The page and the analog window are really shown, because the covers are checked by
    // visibility.
    page.show();
    analog.show();
    QTabWidget* tabs = page.tabWidget();

    sim::StatusBlockBuilder b(38);
    // One block carries a reading for sensor 0 of each kind and the thermostat mask, so a single
    // poll feeds all the tabs.
    b.temperature(0, 0x01, 21.5f).humidity(0, 0x01, 40).co2(0, 0x01, 600).tvoc(0, 0x01, 100).thermostatStates(0x01);
    b.analogValue(2.5f);
    envPublish(feed, b);
    struct KindCase {
        SensorKind kind;
        QString value;
    };
    const KindCase kinds[] = {{SensorKind::Temperature, envOneDecimal(21.5)},
                              {SensorKind::Humidity, QStringLiteral("40")},
                              {SensorKind::Co2, QStringLiteral("600")},
                              {SensorKind::Tvoc, QStringLiteral("100")}};
    const ThermostatTab::Controls& thermo = page.thermostats().controls();
    for (const KindCase& k : kinds) {
        SensorTab& tab = page.sensorTab(k.kind);
        tabs->setCurrentWidget(&tab);
        ASSERT_TRUE(tab.isVisible()) << tab.controls().statusGrid->objectName().toStdString();
        EXPECT_EQ(tab.controls().statusGrid->cell(0, 0), k.value);
        // The cover exists while the link is live. Without this check the next one would also pass
        // for a grid that nobody watches.
        ASSERT_NE(LinkWatch::coverOf(tab.controls().statusGrid), nullptr);
        EXPECT_FALSE(envSaysLost(tab.controls().statusGrid));
    }
    tabs->setCurrentWidget(&page.thermostats());
    ASSERT_TRUE(page.thermostats().isVisible());
    EXPECT_EQ(thermo.thermoText->text(), QStringLiteral("ON"));
    EXPECT_TRUE(thermo.thermoText->isEnabled());
    EXPECT_EQ(analog.controls().gaugeText->text(), envOneDecimal(2.5) + QStringLiteral(" V"));
    EXPECT_FALSE(envSaysLost(analog.controls().gaugeArea));

    // The link is lost, as the connection says it: the watch first, then the feed.
    LinkWatch::instance().linkGone();
    feed.linkLost();
    for (const KindCase& k : kinds) {
        SensorTab& tab = page.sensorTab(k.kind);
        // The tab is opened after the loss, so its cover has to be right although the tab may have
        // been hidden when the link went.
        tabs->setCurrentWidget(&tab);
        EXPECT_TRUE(envSaysLost(tab.controls().statusGrid)) << tab.controls().statusGrid->objectName().toStdString();
        // Faded, still readable.
        EXPECT_EQ(tab.controls().statusGrid->cell(0, 0), k.value);
    }
    tabs->setCurrentWidget(&page.thermostats());
    // The thermostat shows the loss in its own label, disabled and without a state image, rather
    // than through a cover.
    EXPECT_EQ(thermo.thermoText->text(), LinkWatch::lostText());
    EXPECT_FALSE(thermo.thermoText->isEnabled());
    EXPECT_EQ(thermo.thermoImage->property("stateImage").toInt(), int(StateImage::None));
    EXPECT_TRUE(page.thermostats().thermostatOffline());
    // Another thermostat chosen shows no kept state either.
    page.thermostats().selectThermostat(1);
    EXPECT_EQ(thermo.thermoText->text(), LinkWatch::lostText());
    EXPECT_TRUE(envSaysLost(analog.controls().gaugeArea));
    // In English too.
    TextTable& texts = TextTable::instance();
    const Language before = texts.language();
    // Switches to whichever language is not in use, so the texts really change. lostText() is
    // called again after the switch and gives the new wording, which the label and the tooltip
    // must have followed.
    texts.setLanguage(before == Language::English ? Language::Polish : Language::English);
    EXPECT_EQ(thermo.thermoText->text(), LinkWatch::lostText());
    EXPECT_EQ(LinkWatch::coverOf(analog.controls().gaugeArea)->toolTip(), LinkWatch::lostText());
    texts.setLanguage(before);

    // The next poll: live again.
    page.thermostats().selectThermostat(0);
    // The poll alone ends the lost state here; linkUp is not called first.
    envPublish(feed, b);
    EXPECT_EQ(thermo.thermoText->text(), QStringLiteral("ON"));
    EXPECT_TRUE(thermo.thermoText->isEnabled());
    EXPECT_FALSE(page.thermostats().thermostatOffline());
    EXPECT_FALSE(envSaysLost(analog.controls().gaugeArea));
    for (const KindCase& k : kinds) {
        SensorTab& tab = page.sensorTab(k.kind);
        tabs->setCurrentWidget(&tab);
        EXPECT_FALSE(envSaysLost(tab.controls().statusGrid)) << tab.controls().statusGrid->objectName().toStdString();
    }
}

// While a panel is linked the thermostat's state box never says the link is lost: after a
// panel with thermostat states and a lost link, the polls of a panel that carries none
// (firmware before 3.8) leave the box showing no state, for whichever thermostat is
// chosen; a lost link says so again, and a panel with states shows them again.
TEST_F(SensorReadingsFixture, PollsWithoutThermostatStatesShowNoStateNotTheLostLink) {
    EnvLinkWatchReset watchReset;
    OnlineSite feed;
    h.records().thermostats.thermostat[0].flags1 |= 1;
    page.thermostats().ThermostatToGUI(0);
    // The analog member is left out, so this feed serves the page alone.
    InstallSensorsOnline(feed, {.sensors = &page});
    page.resize(1000, 700);
    page.show();
    page.tabWidget()->setCurrentWidget(&page.thermostats());
    const ThermostatTab::Controls& thermo = page.thermostats().controls();
    // An empty text and no image are what "no state" means here. The separate check against
    // lostText() makes a failure say which of the two went wrong.
    auto showsNoState = [&](const char* where) {
        EXPECT_NE(thermo.thermoText->text(), LinkWatch::lostText()) << where;
        EXPECT_EQ(thermo.thermoText->text(), QString()) << where;
        EXPECT_EQ(thermo.thermoImage->property("stateImage").toInt(), int(StateImage::None)) << where;
        EXPECT_FALSE(page.thermostats().thermostatOffline()) << where;
    };

    // The argument is the firmware version in tenths: 38 is the 3.8 that carries thermostat
    // states, and the 30 used further down is too old for them.
    sim::StatusBlockBuilder withStates(38);
    withStates.thermostatStates(0x01);
    envPublish(feed, withStates);
    // This and the check after the loss are preconditions: the box must have held a state and then
    // the lost text, or the later checks of an empty box would prove nothing.
    ASSERT_EQ(thermo.thermoText->text(), QStringLiteral("ON"));
    LinkWatch::instance().linkGone();
    feed.linkLost();
    ASSERT_EQ(thermo.thermoText->text(), LinkWatch::lostText());

    // Another panel, whose polls carry no thermostat states.
    feed.linkUp();
    const sim::StatusBlockBuilder withoutStates(30);
    envPublish(feed, withoutStates);
    // The link counts as live although the poll had no thermostat states, so the tab has to tell
    // "no states in this poll" from "no link".
    ASSERT_TRUE(LinkWatch::instance().live());
    showsNoState("first poll");
    // A redraw by selection must use neither the mask of the earlier panel nor the lost text.
    page.thermostats().selectThermostat(1);
    showsNoState("thermostat 2");
    // Back to the thermostat that is active in its record, where a leftover 0x01 mask would show
    // as ON.
    page.thermostats().selectThermostat(0);
    envPublish(feed, withoutStates);
    showsNoState("next poll");

    LinkWatch::instance().linkGone();
    feed.linkLost();
    // The loss is announced even though the last poll had no state to take away.
    EXPECT_EQ(thermo.thermoText->text(), LinkWatch::lostText());
    feed.linkUp();
    // The first builder is used again: its mask brings back ON and the label is enabled once more.
    envPublish(feed, withStates);
    EXPECT_EQ(thermo.thermoText->text(), QStringLiteral("ON"));
    EXPECT_TRUE(thermo.thermoText->isEnabled());
}
