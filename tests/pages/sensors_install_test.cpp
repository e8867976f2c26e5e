// The sensor pages installed as the main window installs them: the drivers' steps reach
// them, and the shutter and light module tabs live in the modules page, storing the
// module they show when the installer leaves them.
#include <gtest/gtest.h>

#include <QListWidget>
#include <QStackedWidget>

#include "image/page_codecs.h"
#include "pages/modules/modules_page.h"
#include "pages/sensors/channel_module_tabs.h"
#include "pages/sensors/sensor_tab.h"
#include "pages/sensors/sensors_install.h"
#include "pages/sensors/sensors_page.h"
#include "pages/sensors/shutters_page.h"
#include "support/fake_command_sink.h"
#include "support/page_fixture.h"
#include "widgets/grid_kit.h"

using namespace kyr;

namespace {

// Installs the sensor pages next to a modules page in one stack and checks that the settings steps
// and the installer's clicks reach them. Each test resets all settings first, edits records or
// widgets, then runs a codec step or changes page and looks at the records or controls. The
// modules page joins the stack and gets its name list before the sensor pages are installed, since
// their two module tabs are placed inside it. It is made the current page at the end, so a later
// switch counts as leaving it.
struct SensorsInstallFixture : ::testing::Test {
    test::TextsLoaded textsLoaded;
    test::ModelHolder h;
    SettingsRecords& r = h.records();
    PageCodecs codecs{*h.model};
    QStackedWidget stack;
    test::FakeCommandSink sink;
    // A raw pointer because the stack becomes its parent and deletes it.
    ModulesPage* modules = new ModulesPage(*h.model, h.feedback);
    SensorPages pages;

    SensorsInstallFixture() {
        stack.addWidget(modules);
        PageSite site{*h.model, h.feedback, codecs, [this](const QString&, QWidget* page) { stack.addWidget(page); }, &stack, {}};
        modules->BuildModuleNameList();
        pages = InstallSensorPages(site, sink, [] {}, [](int) { return -1; }, {}, modules);
        stack.setCurrentWidget(modules);
    }
    void click(const QString& name) {
        QListWidget* list = modules->controls().bus1;
        for (int k = 0; k < list->count(); ++k) {
            if (list->item(k)->text() != name) continue;
            list->setCurrentItem(list->item(k));
            // Setting the current item does not send a click signal, so the handler is called
            // directly.
            modules->listamoduly1Click(list->item(k));
            return;
        }
        // A missing name is reported and the test goes on, with the earlier module still shown.
        ADD_FAILURE() << name.toStdString();
    }
};

} // namespace

TEST_F(SensorsInstallFixture, DriversReachThePages) {
    codecs.ResetAllSettings();
    EXPECT_EQ(r.tempSensors.sensor[0].modeA, SensorMode::NoAlarm);
    EXPECT_EQ(r.shutters.shutter[31].channel, 34);
    EXPECT_EQ(r.channelMaps.light[0][15].longPress, LightFunction::None);
    TextToUtf8Field(QStringLiteral("Garaż"), r.tempSensors.sensor[0].name, 20);
    codecs.SettingsToGUI();
    EXPECT_EQ(pages.sensors->sensorTab(SensorKind::Temperature).controls().caption->text(), QStringLiteral("Garaż"));
    EXPECT_TRUE(codecs.emptySteps().filter(QStringLiteral("Sensor")).isEmpty()) << codecs.emptySteps().join(u' ').toStdString();
    EXPECT_FALSE(codecs.emptySteps().contains(QStringLiteral("InitShutterPage")));
}

// Reset to defaults: a CO2 sensor (and a humidity and TVOC one) keeps its notifications,
// options, source and number; a temperature sensor loses them. The tabs show the result.
TEST_F(SensorsInstallFixture, ResetToDefaultsKeepsWhatTheAirSensorsKeep) {
    codecs.ResetAllSettings();
    // A reference into the live records, so the checks after the reset read what the reset left.
    AirSensorSettings& co2 = r.co2Sensors.sensor[2];
    co2.notifyA.smsRecipients = 0x05;
    co2.notifyFailure.pushClass = 3;
    co2.options = 0x11;
    co2.source = 2;
    co2.number = 6;
    co2.levelA = 1500;
    r.tvocSensors.sensor[0].notifyB.callRecipients = 0x80;
    r.humiditySensors.sensor[7].source = 3;
    r.humiditySensors.sensor[7].options = 0x08;
    r.tempSensors.sensor[1].notifyA.smsRecipients = 0x05;
    r.tempSensors.sensor[1].source = 4;
    codecs.ResetToDefaults();
    // The casts make gtest print byte fields as numbers, not characters.
    EXPECT_EQ(int(co2.notifyA.smsRecipients), 0x05);
    EXPECT_EQ(int(co2.notifyFailure.pushClass), 3);
    EXPECT_EQ(int(co2.options), 0x11);
    EXPECT_EQ(int(co2.source), 2);
    EXPECT_EQ(int(co2.number), 6);
    EXPECT_EQ(int(co2.levelA), 700) << "the levels go back to their defaults";
    EXPECT_EQ(int(co2.modeA), SensorMode::NoAlarm);
    EXPECT_EQ(int(r.tvocSensors.sensor[0].notifyB.callRecipients), 0x80);
    EXPECT_EQ(int(r.humiditySensors.sensor[7].source), 3);
    EXPECT_EQ(int(r.humiditySensors.sensor[7].options), 0x08);
    EXPECT_EQ(int(r.tempSensors.sensor[1].notifyA.smsRecipients), 0);
    EXPECT_EQ(int(r.tempSensors.sensor[1].source), 0);
    // What the tab shows is stored back unchanged.
    codecs.GUIToSettings();
    // The tab shows sensor 0, so this level has passed through the widgets; co2 is sensor 2, and
    // storing the tab must leave it alone.
    EXPECT_EQ(int(r.co2Sensors.sensor[0].levelA), 700);
    EXPECT_EQ(int(co2.options), 0x11);
}

TEST_F(SensorsInstallFixture, LeavingTheModuleTabStoresTheModuleShown) {
    codecs.ResetAllSettings();
    for (int slot : {28, 29, 26}) r.moduleConfig.slot[slot].configured = 1;
    // click() looks names up in these lists, so the slots are marked configured before the lists
    // are filled.
    modules->FillModuleLists();
    click(QStringLiteral("KM-VRB8-ZN:2"));
    // Names count modules from 1 and indexes from 0.
    EXPECT_EQ(pages.shutterModules->shownModule(), 1);
    EXPECT_EQ(modules->tabArea(TabShutterModule), pages.shutterModules->parentWidget());
    pages.shutterModules->inputGrid()->setChecked(1, 8, true);   // input I1 also drives motor M8
    click(QStringLiteral("KM-LIGHT16-ZN:1"));
    // 0x81 is bit 0, motor M1 from the defaults, plus bit 7 for the M8 just ticked. Choosing the
    // light module was enough to store it.
    EXPECT_EQ(r.channelMaps.shutterModule[1].inputMotors[0], 0x81);
    pages.lightModules->grid()->setChecked(2, 5, true);
    stack.setCurrentWidget(pages.shutters);   // another page
    // Row 2 is light[0][1] and column 5 is bit 4, 0x10. The mask leaves the other output bits out
    // of the check.
    EXPECT_EQ(r.channelMaps.light[0][1].outputs & 0x10, 0x10);
}
