// The sensor tabs, the thermostats' tab and the analog input window against their
// records: untouched pages give back the bytes they were shown, edits land in their own
// bytes only.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTimeEdit>
#include <QTreeWidget>
#include <cstring>

#include "image/bytes.h"
#include "image/text_fields.h"
#include "pages/sensors/sensor_tab.h"
#include "pages/sensors/sensors_page.h"
#include "pages/sensors/tanalogwin.h"
#include "pages/sensors/thermostat_tab.h"
#include "support/page_fixture.h"
#include "support/random_fill.h"
#include "widgets/record_browser.h"

using namespace kyr;
using test::copyOf;

namespace {

// The offsets where two byte strings differ (empty when equal), for readable failures.
std::vector<int> sensorDiff(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
    std::vector<int> out;
    // Callers pass copies of one section, so the sizes agree. The search stops at eight offsets to
    // keep the message short.
    for (size_t k = 0; k < std::min(a.size(), b.size()) && out.size() < 8; ++k)
        if (a[k] != b[k]) out.push_back(int(k));
    return out;
}


// Decodes the field and encodes it again, as storing a page does, so the expected bytes get the
// same ending and padding as the stored ones.
void normalizeSensorText(uint8_t* field, int n) { TextToUtf8Field(Utf8FieldToText(field, n), field, n); }

struct SensorsFixture : ::testing::Test {
    test::TextsLoaded textsLoaded;
    test::ModelHolder h;
    SensorsPage page{*h.model, {}};
    SettingsRecords& r = h.records();
};

} // namespace

TEST_F(SensorsFixture, EverySensorKindRandomRoundTrip) {
    for (const EnvSensorKind& kind : SensorKinds()) {
        SensorTab& tab = page.sensorTab(kind.kind);
        std::span<uint8_t> section = RecordOf(r, kind.section);
        for (unsigned seed = 1; seed <= 12; ++seed) {
            test::RandomFill fill(seed);
            fill.bytes(section);
            for (int n = 0; n < EnvSensorCount; ++n) fill.utf8Field(SensorRecord(kind, section, n).data(), SensorNameWidth);
            std::vector<uint8_t> expected = copyOf(section);
            // The stride comes from the kind, as the loop runs over kinds that carry their own
            // record size. Just the name may change; the other bytes must return as they were
            // filled, even ones with no control.
            for (int n = 0; n < EnvSensorCount; ++n) normalizeSensorText(expected.data() + kind.recordSize * size_t(n), SensorNameWidth);
            for (int n = 0; n < EnvSensorCount; ++n) {
                tab.SensorToGUI(n);
                tab.GUIToSensor(n);
            }
            EXPECT_EQ(sensorDiff(copyOf(section), expected), std::vector<int>{}) << kind.section << " seed " << seed;
        }
    }
}

TEST_F(SensorsFixture, OffsetAndSensorNumberAsShownAndStored) {
    SensorTab& tab = page.sensorTab(SensorKind::Temperature);
    r.tempSensors.fill(0);
    tab.SensorToGUI(3);
    const auto& c = tab.controls();
    c.offset->setValue(-5.0);
    c.number->setValue(8);
    tab.GUIToSensor(3);
    // The record keeps half degrees, so -5.0 becomes -10. The sensor number is shown from 1 and
    // stored from 0, so 8 becomes 7.
    EXPECT_EQ(r.tempSensors.sensor[3].offset, -10);
    EXPECT_EQ(r.tempSensors.sensor[3].number, 7);
    // One half step below zero must give -1; dropping the fraction before doubling would give 0.
    c.offset->setValue(-0.5);
    tab.GUIToSensor(3);
    EXPECT_EQ(r.tempSensors.sensor[3].offset, -1);
    // Showing another sensor changes the controls, so the values read afterwards come from the
    // record and not from the earlier edit.
    tab.SensorToGUI(0);
    tab.SensorToGUI(3);
    EXPECT_EQ(c.offset->value(), -0.5);
    EXPECT_EQ(c.number->value(), 8);
    // The other sensors are untouched.
    for (int n : {0, 1, 2, 4, 7}) EXPECT_EQ(r.tempSensors.sensor[n].number, 0);
}

TEST_F(SensorsFixture, OptionBitsOutsideTheListAndLevelsOfIntegerKinds) {
    SensorTab& tab = page.sensorTab(SensorKind::Co2);
    r.co2Sensors.fill(0);
    r.co2Sensors.sensor[1].options = 0xE0;
    tab.SensorToGUI(1);
    tab.controls().options->item(3)->setCheckState(Qt::Checked);
    tab.controls().levelA->setValue(1234);
    tab.GUIToSensor(1);
    // Row 3 is bit 3: 0xE0 | 0x08 = 0xE8. The list has five rows, for bits 0-4, so the higher bits
    // have to be carried over from the record.
    EXPECT_EQ(r.co2Sensors.sensor[1].options, 0xE8) << "bits 5-7 kept";
    EXPECT_EQ(getU16(r.co2Sensors.sensor[1].data() + 22), 1234);
    EXPECT_EQ(tab.controls().options->count(), 5);
    EXPECT_EQ(page.sensorTab(SensorKind::Humidity).controls().options->count(), 4);
    EXPECT_EQ(page.sensorTab(SensorKind::Temperature).controls().source->count(), 5);
    EXPECT_EQ(page.sensorTab(SensorKind::Tvoc).controls().source->count(), 3);
    // A control this kind lacks is null, so code shared between kinds must test the pointer before
    // using it.
    EXPECT_EQ(page.sensorTab(SensorKind::Humidity).controls().gradient, nullptr);
}

TEST_F(SensorsFixture, ResetSelectsTheFirstSensorAndListsTheNames) {
    SensorTab& tab = page.sensorTab(SensorKind::Humidity);
    tab.selectSensor(5);
    tab.ResetSensors();
    EXPECT_EQ(tab.selected(), 0);
    EXPECT_EQ(tab.controls().name->text(), QStringLiteral("czujnik 1"));
    EXPECT_EQ(tab.controls().list->topLevelItemCount(), EnvSensorCount);
    EXPECT_EQ(tab.controls().list->topLevelItem(7)->text(0), QStringLiteral("czujnik 8"));
    // A sensor without a name is listed by its number; an emptied name box shows "n. ".
    r.humiditySensors.sensor[4].name[0] = 0;
    tab.RefreshList();
    EXPECT_EQ(tab.controls().list->topLevelItem(4)->text(0), QStringLiteral("5"));
    tab.controls().name->clear();
    tab.nameChange();
    EXPECT_EQ(tab.controls().list->topLevelItem(0)->text(0), QStringLiteral("1. "));
}

TEST_F(SensorsFixture, ChoosingAnotherSensorStoresTheShownOne) {
    SensorTab& tab = page.sensorTab(SensorKind::Temperature);
    tab.ResetSensors();
    tab.controls().name->setText(QStringLiteral("Salon"));
    // selectSensor stores the shown sensor before it loads the new one; in the other order Salon
    // would be lost.
    tab.selectSensor(2);
    EXPECT_EQ(Utf8FieldToText(r.tempSensors.sensor[0].name, 20), QStringLiteral("Salon"));
    EXPECT_EQ(tab.controls().name->text(), QStringLiteral("czujnik 3"));
}

TEST_F(SensorsFixture, NotificationCaptions) {
    SensorTab& temp = page.sensorTab(SensorKind::Temperature);
    temp.ResetSensors();
    temp.selectSensor(2);
    // T3 is index 2 counted from 1. Temperature has fixed texts for gradient and failure, while A,
    // and the CO2 failure below, use the sensor's own name.
    EXPECT_EQ(temp.notificationCaption(SensorTab::Notification::Gradient), QStringLiteral("Alarm gradientu T3"));
    EXPECT_EQ(temp.notificationCaption(SensorTab::Notification::Failure), QStringLiteral("Awaria czujnika T3"));
    EXPECT_EQ(temp.notificationCaption(SensorTab::Notification::A), QStringLiteral("czujnik 3"));
    SensorTab& co2 = page.sensorTab(SensorKind::Co2);
    co2.ResetSensors();
    EXPECT_EQ(co2.notificationCaption(SensorTab::Notification::Failure), QStringLiteral("czujnik 1"));
}

// ---- thermostats ------------------------------------------------------------------------

TEST_F(SensorsFixture, ThermostatRandomRoundTrip) {
    ThermostatTab& tab = page.thermostats();
    for (unsigned seed = 1; seed <= 12; ++seed) {
        test::RandomFill fill(seed);
        fill.bytes(r.thermostats.bytes());
        for (auto& t : r.thermostats.thermostat) fill.utf8Field(t.name, 20);
        ThermostatSection expected = r.thermostats;
        for (auto& t : expected.thermostat) normalizeSensorText(t.name, 20);
        tab.ThermostatToGUI(tab.selected());   // the new bytes on the tab before the day changes
        // The tab holds one day at a time, so one pass per day is needed to take the whole
        // schedule through the widgets.
        for (int day = 0; day < ScheduleDays; ++day) {
            tab.dayChange(day);
            for (int n = 0; n < ThermostatCount; ++n) tab.selectThermostat(n);   // stores the one shown before
        }
        // Nothing is selected after the last thermostat of the last day, so it is stored here.
        tab.GUIToThermostat(tab.selected());
        EXPECT_EQ(sensorDiff(copyOf(r.thermostats.bytes()), copyOf(expected.bytes())), std::vector<int>{}) << "seed " << seed;
    }
}

TEST_F(SensorsFixture, ThermostatTimeDropsSecondsAndTheDayIsStoredFirst) {
    ThermostatTab& tab = page.thermostats();
    tab.ResetThermostats();
    const auto& c = tab.controls();
    c.times[1]->setTime(QTime(7, 30, 45));
    c.periodPresets[1]->setCurrentIndex(4);
    // Leaving the thermostat keeps the change of the shown day.
    tab.selectThermostat(4);
    // Thermostat 0 was stored with Sunday, day 0, on the tab. A period holds hour, minute and
    // preset, so 7:30:45 comes back as 7, 30, 4.
    EXPECT_EQ(ReadPeriod(r.thermostats.thermostat[0], 0, 1), (SchedulePeriod{7, 30, 4}));
    // Another day shows its own periods; the change stays with Sunday.
    c.day->setCurrentIndex(3);
    EXPECT_EQ(tab.selectedDay(), 3);
    EXPECT_EQ(c.times[0]->time(), QTime(6, 0));
    c.times[0]->setTime(QTime(5, 15, 59));
    // Changing the day stores day 3 first, into thermostat 4, the one selected since the step
    // above.
    c.day->setCurrentIndex(0);
    EXPECT_EQ(ReadPeriod(r.thermostats.thermostat[4], 3, 0), (SchedulePeriod{5, 15, 0}));
}

// "Termostat aktywny" only recolours its group: unticked, by the user or by the record,
// the thermostat's fields stay editable.
TEST_F(SensorsFixture, UntickedThermostatKeepsItsFieldsEditable) {
    ThermostatTab& tab = page.thermostats();
    tab.ResetThermostats();
    const auto& c = tab.controls();
    c.active->setChecked(true);
    std::vector<std::pair<QWidget*, bool>> ticked;
    for (QObject* o : c.active->children())
        if (auto* w = qobject_cast<QWidget*>(o)) ticked.push_back({w, w->isEnabled()});
    // An empty list would let the loops below pass without checking a widget.
    ASSERT_FALSE(ticked.empty());
    const QString green = c.active->styleSheet();
    EXPECT_FALSE(green.isEmpty());
    // Qt disables the children of a checkable group box when it is unticked, so the tab has to
    // enable them again itself.
    c.active->setChecked(false);
    EXPECT_TRUE(c.active->styleSheet().isEmpty()) << "recoloured";
    for (const auto& [w, enabled] : ticked) EXPECT_EQ(w->isEnabled(), enabled) << w->objectName().toStdString();
    // A thermostat stored unticked shows its fields editable too.
    tab.selectThermostat(3);
    EXPECT_FALSE(c.active->isChecked());
    for (const auto& [w, enabled] : ticked) EXPECT_EQ(w->isEnabled(), enabled) << w->objectName().toStdString();
    EXPECT_TRUE(c.presets[0]->isEnabled());
    c.presets[0]->setValue(21.5);
    tab.selectThermostat(4);
    // 21.5 has an exact float form, so plain equality works after the trip through the double spin
    // box.
    EXPECT_EQ(getF32(r.thermostats.thermostat[3].data() + 28), 21.5f);
}

TEST_F(SensorsFixture, ThermostatCopies) {
    ThermostatTab& tab = page.thermostats();
    tab.ResetThermostats();
    const auto& c = tab.controls();
    tab.selectThermostat(2);
    // The source is active and the others are not, so it would show if the copy carried the active
    // bit along.
    c.active->setChecked(true);
    c.presets[0]->setValue(25.5);
    c.wireless->setCurrentIndex(2);   // "Thermo ORU 2"
    c.times[3]->setTime(QTime(23, 10));
    // Copies the shown day to the other days of the selected thermostat. The 23:10 in the box has
    // not been stored by a selection yet, so the copy has to take in the edit too.
    c.copyDay->click();
    for (int d = 0; d < ScheduleDays; ++d) EXPECT_EQ(ReadPeriod(r.thermostats.thermostat[2], d, 3).hour, 23);
    EXPECT_EQ(ReadPeriod(r.thermostats.thermostat[1], 4, 3).hour, 22) << "only the selected thermostat";
    c.copyThermostat->click();
    // 2 is left out as the source. The targets take the preset, wireless choice and schedule but
    // keep their own name and active bit.
    for (int n : {0, 1, 3, 7}) {
        const ThermostatRecord& t = r.thermostats.thermostat[n];
        EXPECT_EQ(Utf8FieldToText(t.name, 20), QStringLiteral("%1. Termostat").arg(n + 1));
        EXPECT_EQ(t.flags1 & 1, 0) << "active bit kept";
        EXPECT_EQ(getF32(t.data() + 28), 25.5f);
        EXPECT_EQ(t.wireless & 0x0F, 2);
        EXPECT_EQ(ReadPeriod(t, 6, 3).hour, 23);
    }
    // Switching to a thermostat with "brak" shows "brak".
    tab.selectThermostat(5);
    // Thermostat 6 got wireless 2 from the copy. It is set to 0 while 5 is on the tab, since
    // leaving 6 would store the shown value over it.
    r.thermostats.thermostat[6].wireless = 0;
    tab.selectThermostat(6);
    EXPECT_EQ(c.wireless->currentIndex(), 0);
}

// ---- analog input -----------------------------------------------------------------------

namespace {
struct AnalogFixture : ::testing::Test {
    test::TextsLoaded textsLoaded;
    test::ModelHolder h;
    Tanalogwin window;
    AnalogInputRecord& a = h.records().analogInput;
    void SetUp() override { window.attach(&a, {}); }
};
} // namespace

TEST_F(AnalogFixture, RandomRoundTrip) {
    for (unsigned seed = 1; seed <= 20; ++seed) {
        test::RandomFill fill(seed);
        fill.bytes(a.bytes());
        fill.utf8Field(a.name, 20);
        fill.utf8Field(a.unit, 5);
        AnalogInputRecord expected = a;
        normalizeSensorText(expected.name, 20);
        normalizeSensorText(expected.unit, 5);
        window.AnalogToGUI();
        window.GUIToAnalog();
        EXPECT_EQ(sensorDiff(copyOf(a.bytes()), copyOf(expected.bytes())), std::vector<int>{}) << "seed " << seed;
    }
}

TEST_F(AnalogFixture, EditsReachTheRecordOnlyThroughConfirm) {
    // Zeroes the record first, so its starting bytes are known whatever the reset writes.
    a.fill(0);
    ResetAnalogInput(a);
    window.AnalogToGUI();
    const auto& c = window.controls();
    c.levelA->setValue(7.5);
    c.unit->setText(QStringLiteral("bar"));
    // Showing the window again puts the record back on it.
    window.AnalogToGUI();
    // The first edit was not saved: the record still has 0 and the box returns to it.
    EXPECT_EQ(getF32(a.data() + 24), 0.0f);
    EXPECT_EQ(c.levelA->value(), 0.0);
    c.levelA->setValue(7.5);
    c.unit->setText(QStringLiteral("bar"));
    // The labels follow the typed unit at once, before the save.
    EXPECT_EQ(c.unitLabels[0]->text(), QStringLiteral("[bar]"));
    EXPECT_EQ(c.gradientUnit->text(), QStringLiteral("[bar]/min"));
    c.save->click();
    EXPECT_EQ(getF32(a.data() + 24), 7.5f);
    EXPECT_EQ(Utf8FieldToText(a.unit, 5), QStringLiteral("bar"));
    // Only what the record holds is offered.
    EXPECT_EQ(c.options->count(), 1);
}

TEST_F(AnalogFixture, InputTypeProposesPointsButLoadingKeepsTheStoredOnes) {
    a.fill(0);
    ResetAnalogInput(a);
    // Neither 123 nor 456 is a proposed point, so a load that ran the proposal would be noticed.
    putU16(a.data() + 46, 123);
    putU16(a.data() + 52, 456);
    a.options = 1;   // 4-20 mA
    window.AnalogToGUI();
    const auto& c = window.controls();
    EXPECT_TRUE(c.current->isChecked());
    EXPECT_EQ(c.measured1->value(), 123);
    EXPECT_EQ(c.measured2->value(), 456);
    EXPECT_EQ(c.measuredUnit1->text(), QStringLiteral("mA"));
    // A click by the user does propose points: 0 and 10000 for mV, and 4 and 20 for mA below. They
    // reach the record through GUIToAnalog.
    c.voltage->click();
    EXPECT_EQ(c.measured1->value(), 0);
    EXPECT_EQ(c.measured2->value(), 10000);
    EXPECT_EQ(c.measuredUnit1->text(), QStringLiteral("mV"));
    c.current->click();
    EXPECT_EQ(c.measured1->value(), 4);
    EXPECT_EQ(c.measured2->value(), 20);
    window.GUIToAnalog();
    EXPECT_EQ(a.options & 1, 1);
    EXPECT_EQ(getU16(a.data() + 46), 4);
}
