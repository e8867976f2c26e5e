// Pictures of the sensor tabs, the thermostats, the analog input window, the shutters page
// and the shutter and light module tabs, with a configuration as a panel gives it: run
// with KYR_SCREENSHOT_DIR set (under xvfb-run with QT_QPA_PLATFORM=xcb). Skipped otherwise.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTabWidget>

#include "image/bytes.h"
#include "image/new_configuration.h"
#include "image/text_fields.h"
#include "pages/sensors/channel_module_tabs.h"
#include "pages/sensors/sensor_tab.h"
#include "pages/sensors/sensors_page.h"
#include "pages/sensors/shutters_page.h"
#include "pages/sensors/tanalogwin.h"
#include "pages/sensors/thermostat_tab.h"
#include "support/fake_command_sink.h"
#include "support/page_fixture.h"
#include "support/screenshots.h"

using namespace kyr;

namespace {

// Writes sample names and values straight into the settings records, then draws the sensor,
// thermostat, analog, shutter and module pages over them and saves one PNG for each view and
// language. The two fill functions reset the records first and change single fields afterwards, so
// the later writes win. Program texts are loaded before the model and the pages are made, because
// the pages take their captions in that language. The ...ToGUI calls then bring the filled records
// onto the widgets before the grab.
void panelLikeSensors(SettingsRecords& r) {
    ResetTempSensorRecords(r);
    ResetHumiditySensorRecords(r);
    ResetCo2SensorRecords(r);
    ResetTvocSensorRecords(r);
    ResetThermostatRecords(r);
    ResetAnalogInputRecord(r);
    TextToUtf8Field(QStringLiteral("Salon"), r.tempSensors.sensor[0].name, 20);
    putF32(r.tempSensors.sensor[0].data() + 24, 28.5f);
    r.tempSensors.sensor[0].modeA = 0;
    // Stored in half degrees, so -3 comes up as -1.5 on the tab.
    r.tempSensors.sensor[0].offset = -3;
    putU32(r.tempSensors.sensor[0].data() + 220, 1);
    r.tempSensors.sensor[0].options = 0x09;
    TextToUtf8Field(QStringLiteral("Łazienka"), r.humiditySensors.sensor[0].name, 20);
    TextToUtf8Field(QStringLiteral("Sypialnia"), r.co2Sensors.sensor[0].name, 20);
    TextToUtf8Field(QStringLiteral("Kuchnia"), r.tvocSensors.sensor[0].name, 20);
    TextToUtf8Field(QStringLiteral("Ciśnienie"), r.analogInput.name, 20);
    TextToUtf8Field(QStringLiteral("bar"), r.analogInput.unit, 5);
    // Bit 0 set means a 4-20 mA input. The 16-bit values at bytes 46 and 52 are its two measured
    // points, here 4 and 20 to match.
    r.analogInput.options = 1;
    putU16(r.analogInput.data() + 46, 4);
    putU16(r.analogInput.data() + 52, 20);
    putF32(r.analogInput.data() + 56, 6.0f);
    putU16(r.analogInput.data() + 60, 1000);
    // OR keeps the flags the reset has just written and adds the active bit.
    r.thermostats.thermostat[0].flags1 |= 1;
}

void panelLikeShutters(SettingsRecords& r) {
    InitShutterRecords(r.shutters, 0);
    const char* names[] = {"Salon taras", "Salon okno", "Kuchnia", "Sypialnia", "Garaż"};
    const int drivers[] = {2, 2, 2, 1, 6};
    const int channels[] = {1, 2, 3, 7, 1};
    // The three arrays run in step: n = 3 gives Sypialnia driver value 1 and channel 7. The bound
    // must match their length and the shutterCount set below.
    for (int n = 0; n < 5; ++n) {
        TextToUtf8Field(QString::fromUtf8(names[n]), r.shutters.shutter[n].name, 20);
        putU32(r.shutters.shutter[n].data() + 24, uint32_t(drivers[n]));
        r.shutters.shutter[n].channel = int8_t(channels[n]);
    }
    TextToUtf8Field(QStringLiteral("Parter"), r.shutters.group[0].name, 20);
    r.shutters.shutterCount = 5;
    ResetShutterModuleRows(r);
    ResetLightModuleRecords(r);
    // Written after the rows are reset, so the reset cannot replace it.
    r.channelMaps.shutterModule[0].toff[0] = 12;
}

} // namespace

TEST(SensorScreenshots, SensorTabsThermostatsAnalogAndShutters) {
    const QString dir = test::ScreenshotDir();
    if (dir.isEmpty()) GTEST_SKIP() << "KYR_SCREENSHOT_DIR not set";
    for (Language lang : {Language::Polish, Language::English}) {
        test::LoadProgramTexts(lang);
        const QString suffix = lang == Language::Polish ? QStringLiteral("pl") : QStringLiteral("en");
        test::ModelHolder h;
        auto& r = h.records();
        panelLikeSensors(r);
        panelLikeShutters(r);
        {
            SensorsPage page(*h.model, {});
            // Indexed by the numeric value of the sensor kind, so the order has to follow that
            // enum. The tab index below relies on the same values.
            const char* names[] = {"temp", "humidity", "co2", "tvoc"};
            for (const EnvSensorKind& kind : SensorKinds()) {
                SensorTab& tab = page.sensorTab(kind.kind);
                tab.RefreshList();
                tab.SensorToGUI(0);
                page.tabWidget()->setCurrentIndex(int(kind.kind));
                test::GrabWholePage(page, dir + QStringLiteral("/sensors_%1_%2.png").arg(QString::fromLatin1(names[int(kind.kind)]), suffix));
            }
            page.thermostats().RefreshThermostatList();
            page.thermostats().ThermostatToGUI(0);
            // The thermostats' tab sits right after the sensor tabs, whose indexes run from 0 to
            // SensorKindCount - 1.
            page.tabWidget()->setCurrentIndex(SensorKindCount);
            test::GrabWholePage(page, dir + QStringLiteral("/thermostats_%1.png").arg(suffix));
        }
        {
            Tanalogwin window;
            window.attach(&r.analogInput, {});
            window.show();
            // Lets Qt deliver the pending show and layout events, so the grab sees the window laid
            // out.
            QCoreApplication::processEvents();
            window.setGaugeValue(2.5);
            ASSERT_TRUE(window.grab().save(dir + QStringLiteral("/analogwin_%1.png").arg(suffix)));
        }
        {
            test::FakeCommandSink sink;
            ShuttersPage page(*h.model, h.feedback, sink, {});
            page.ShutterGroupToGUI();
            test::GrabWholePage(page, dir + QStringLiteral("/shutters_%1.png").arg(suffix));
        }
        {
            ShutterModuleTab tab(*h.model);
            tab.ShutterModuleToGUI(0);
            tab.resize(900, 600);
            tab.show();
            QCoreApplication::processEvents();
            ASSERT_TRUE(tab.grab().save(dir + QStringLiteral("/vrbtab_%1.png").arg(suffix)));
            LightModuleTab light(*h.model);
            light.LightModuleToGUI(0);
            light.resize(1100, 600);
            light.show();
            QCoreApplication::processEvents();
            ASSERT_TRUE(light.grab().save(dir + QStringLiteral("/lighttab_%1.png").arg(suffix)));
        }
    }
    // The loop ends on English, so Polish is put back for tests that run later in this process.
    test::LoadProgramTexts(Language::Polish);
}
