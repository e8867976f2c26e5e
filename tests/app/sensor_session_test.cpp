// The sensor, thermostat, analog input and shutter settings read from the simulated panel
// onto the pages, edited there and written back; the shutter commands reach the panel.
// With KYR_SCREENSHOT_DIR set the main window is pictured on those pages.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QStackedWidget>

#include "image/bytes.h"
#include "image/text_fields.h"
#include "pages/sensors/sensor_tab.h"
#include "pages/sensors/sensors_page.h"
#include "pages/sensors/shutters_page.h"
#include "pages/sensors/thermostat_tab.h"
#include "support/screenshots.h"
#include "support/settings_fixture.h"
#include "widgets/grid_kit.h"

using namespace kyr;
using namespace kyr::test;

namespace {

// Two sets of settings are compared as raw bytes at each stop of a round trip: from the panel onto
// the pages and, after one edit, back to the panel. panelSettings fills records taken from the
// simulator, which gets them back as a rebuilt image before the window connects. sectionsOf joins
// the sections named in this list into one vector, so a difference in a section not listed here
// goes unseen. The vector taken before the read is the reference for the records after the read
// and for those after the write.
constexpr std::string_view sensorSections[] = {"WIRE", "HUMI", "CO2", "TVOC", "ANINP", "TERMOST", "SHUTT", "ARGB"};

// Each group of records is reset before its own values go in, so the values land on a defined
// start and the bytes around them are known too.
void panelSettings(SettingsRecords& r) {
    ResetSensorSection(SensorKindOf(SensorKind::Temperature), r.tempSensors);
    ResetSensorSection(SensorKindOf(SensorKind::Humidity), r.humiditySensors);
    ResetSensorSection(SensorKindOf(SensorKind::Co2), r.co2Sensors);
    ResetSensorSection(SensorKindOf(SensorKind::Tvoc), r.tvocSensors);
    ResetThermostats(r.thermostats);
    TextToUtf8Field(QStringLiteral("Salon"), r.tempSensors.sensor[0].name, 20);
    putF32(r.tempSensors.sensor[0].data() + 24, 26.5f);
    r.tempSensors.sensor[0].modeA = 0;
    // Names with Polish letters take more bytes than characters: "Łazienka" has 8 letters but 9
    // bytes in UTF-8, because Ł needs two.
    TextToUtf8Field(QStringLiteral("Łazienka"), r.humiditySensors.sensor[0].name, 20);
    TextToUtf8Field(QStringLiteral("Dom dzienny"), r.thermostats.thermostat[0].name, 20);
    r.thermostats.thermostat[0].flags1 |= 1;
    InitShutterRecords(r.shutters, 0);
    TextToUtf8Field(QStringLiteral("Salon taras"), r.shutters.shutter[0].name, 20);
    putU32(r.shutters.shutter[0].data() + 24, 2);
    r.shutters.shutter[0].channel = 1;
    r.shutters.shutterCount = 1;
    ResetShutterModules(r.channelMaps);
    ResetLightModules(r.channelMaps);
    // The 9 goes into the channel maps, not into the shutter record, yet the test expects it in
    // the same grid row as the shutter's name.
    r.channelMaps.shutterModule[0].toff[0] = 9;
    r.analogInput.fill(0);
    ResetAnalogInput(r.analogInput);
    TextToUtf8Field(QStringLiteral("Ciśnienie"), r.analogInput.name, 20);
}

// The sections follow one another in list order without lengths or names between them, so a
// mismatch tells that some byte differs but not which section holds it.
std::vector<uint8_t> sectionsOf(SettingsRecords& r) {
    std::vector<uint8_t> out;
    for (std::string_view s : sensorSections) {
        auto b = RecordOf(r, s);
        out.insert(out.end(), b.begin(), b.end());
    }
    return out;
}

} // namespace

TEST_F(SettingsFixture, SensorAndShutterSettingsTravelToThePanelAndBack) {
    startWindow();
    sim::SimConfig config;
    startSimulator(config, sim::SimFraming::Xmodem);
    // The panel holds sensors, thermostats and shutters of its own.
    const auto panel = simulator->records();
    ASSERT_TRUE(panel);
    {
        panelSettings(*panel);
        const SettingsRecords& r = okno->model().records;
        // The image is built with the password and key the window's own records hold, so both ends
        // agree on them. The explicit length of 16 keeps a zero byte inside the key from cutting
        // it short.
        config.communicationPassword = ToCp1250(AnsiFieldToText(r.commSettings.data() + 1, 6));
        config.tcpKey = QByteArray(reinterpret_cast<const char*>(r.commSettings.data() + 13), 16);
        config.framing = sim::SimFraming::Xmodem;
        simulator->setImage(sim::PanelSimulator::BuildImage(config, panel.get()));
    }
    const std::vector<uint8_t> sent = sectionsOf(*panel);

    ASSERT_TRUE(connectUsb());
    ASSERT_TRUE(readSettings());
    ASSERT_TRUE(feedback.statuses.contains(Ids(133)));
    SensorTab& temp = pages.sensors->sensorTab(SensorKind::Temperature);
    EXPECT_EQ(temp.controls().name->text(), QStringLiteral("Salon"));
    // Comparing for equality is exact here: 26.5 has an exact binary form, so going from float to
    // double does not change it.
    EXPECT_EQ(temp.controls().levelA->value(), 26.5);
    EXPECT_EQ(pages.sensors->thermostats().controls().name->text(), QStringLiteral("Dom dzienny"));
    EXPECT_EQ(pages.shutters->controls().grid->cellText(1, ShutterColumn::Name), QStringLiteral("Salon taras"));
    EXPECT_EQ(pages.shutters->controls().grid->intValue(1, ShutterColumn::Toff), 9);
    EXPECT_EQ(sectionsOf(okno->model().records), sent);

    if (const QString dir = ScreenshotDir(); !dir.isEmpty()) {
        for (QWidget* page : {static_cast<QWidget*>(pages.sensors), static_cast<QWidget*>(pages.shutters)}) {
            okno->pageStack()->setCurrentWidget(page);
            okno->show();
            QCoreApplication::processEvents();
            ASSERT_TRUE(okno->grab().save(dir + u'/' + page->objectName() + QStringLiteral("_read_pl.png")));
        }
    }

    // An edit on the page goes to the panel with the next write; nothing else changes.
    temp.controls().offset->setValue(-5.0);
    ASSERT_TRUE(writeSettings());
    ASSERT_TRUE(feedback.statuses.contains(Ids(573)));
    const auto written = simulator->records();
    ASSERT_TRUE(written);
    // The page's -5.0 is stored as -10, two counts to the unit. Putting 0 back below removes the
    // one expected difference, which works because the offset was 0 in the bytes first sent.
    EXPECT_EQ(written->tempSensors.sensor[0].offset, -10);
    written->tempSensors.sensor[0].offset = 0;
    EXPECT_EQ(sectionsOf(*written), sent);

    // Driving a shutter: the position command reaches the panel.
    pages.shutters->controls().grid->setIntValue(1, ShutterColumn::Control, 80);
    pages.shutters->positionEdited(1);
    EXPECT_TRUE(waitFor([&] {
        // The size is tested first, so a shorter message is not indexed past its end. Byte 4
        // carries the 80 entered in the grid.
        for (const auto& m : simulator->messages())
            if (m.size() >= 5 && m[0] == 50 && m[1] == 0 && m[2] == 4 && m[3] == 0 && m[4] == 80) return true;
        return false;
    }));
}
