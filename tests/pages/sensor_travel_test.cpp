// The sensor, thermostat, analog input, shutter and module-channel records travel through
// the settings image (what goes to the panel and comes back) byte for byte: shown, stored,
// built into an image, decoded, shown and stored again.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "image/settings_image.h"
#include "pages/sensors/channel_module_tabs.h"
#include "pages/sensors/sensor_tab.h"
#include "pages/sensors/sensors_page.h"
#include "pages/sensors/shutters_page.h"
#include "pages/sensors/tanalogwin.h"
#include "pages/sensors/thermostat_tab.h"
#include "support/fake_command_sink.h"
#include "support/page_fixture.h"
#include "support/random_fill.h"

using namespace kyr;

namespace {

// Fills the sections listed here with repeatable random data, shows them on the pages, and checks
// that they survive the settings image and a second pass through the pages. The fixture's hook
// stores the pages into the records when the container builds an image, so showing must come
// before building, or old widget values would overwrite the records. Both comparisons use the
// bytes taken after the first build.
constexpr std::string_view travelSections[] = {"WIRE", "HUMI", "CO2", "TVOC", "ANINP", "TERMOST", "SHUTT", "ARGB"};

struct SensorTravelFixture : ::testing::Test {
    test::TextsLoaded textsLoaded;
    SensorTravelFixture() {
        // The members' initialisers have run by the time this body starts, so the pages the hook
        // uses already exist though they are declared further down.
        h.model->container.guiToSettings = [this] {
            PagesToSettings();
            return true;
        };
    }
    test::ModelHolder h;
    SettingsRecords& r = h.records();
    test::FakeCommandSink sink;
    SensorsPage sensors{*h.model, {}};
    ShuttersPage shutters{*h.model, h.feedback, sink, {}};
    ShutterModuleTab shutterModule{*h.model};
    LightModuleTab lightModule{*h.model};
    Tanalogwin analog;
    // Counted from 0, so this is the second module. Both module tabs show and store this one, and
    // the other modules' rows travel without being shown.
    int module = 1;

    void PagesToSettings() {
        // Stores to the sensor that is on the tab; another index would copy its values over a
        // different sensor.
        for (const EnvSensorKind& k : SensorKinds()) sensors.sensorTab(k.kind).GUIToSensor(sensors.sensorTab(k.kind).selected());
        sensors.thermostats().GUIToThermostat(sensors.thermostats().selected());
        shutters.GUIToShutterGroup();
        lightModule.GUIToLightModule(module);
        shutterModule.GUIToShutterModule(module);
        // Runs last so that no page store can overwrite the flags it computes.
        shutters.UpdateShutterChannelFlags();
    }
    void SettingsToPages() {
        for (const EnvSensorKind& k : SensorKinds()) {
            sensors.sensorTab(k.kind).RefreshList();
            sensors.sensorTab(k.kind).SensorToGUI(sensors.sensorTab(k.kind).selected());
        }
        sensors.thermostats().RefreshThermostatList();
        sensors.thermostats().ThermostatToGUI(sensors.thermostats().selected());
        analog.AnalogToGUI();
        shutters.ShutterGroupToGUI();
        lightModule.LightModuleToGUI(module);
        shutterModule.ShutterModuleToGUI(module);
    }
    std::vector<uint8_t> travelled() {
        std::vector<uint8_t> out;
        for (std::string_view s : travelSections) {
            auto bytes = RecordOf(r, s);
            out.insert(out.end(), bytes.begin(), bytes.end());
        }
        return out;
    }
};

} // namespace

TEST_F(SensorTravelFixture, ThroughTheSettingsImageAndBack) {
    analog.attach(&r.analogInput, {});
    for (unsigned seed = 1; seed <= 5; ++seed) {
        test::RandomFill fill(seed);
        // Random bytes go in first and valid UTF-8 names over them; the other order would ruin the
        // names.
        for (std::string_view s : travelSections) fill.bytes(RecordOf(r, s));
        for (const EnvSensorKind& k : SensorKinds())
            for (int n = 0; n < EnvSensorCount; ++n) fill.utf8Field(SensorRecord(k, RecordOf(r, k.section), n).data(), 20);
        for (auto& t : r.thermostats.thermostat) fill.utf8Field(t.name, 20);
        for (auto& s : r.shutters.shutter) fill.utf8Field(s.name, 20);
        for (auto& g : r.shutters.group) fill.utf8Field(g.name, 20);
        fill.utf8Field(r.analogInput.name, 20);
        fill.utf8Field(r.analogInput.unit, 5);
        SettingsToPages();
        // The first build settles what the pages compute (names cut, the count byte, the
        // facade flags); from then on the bytes travel unchanged.
        ASSERT_EQ(h.model->container.BuildSettingsImage(), ImageSize);
        const std::vector<uint8_t> sent = travelled();
        // With the records zeroed, matching bytes can come only from the decoded image.
        for (std::string_view s : travelSections) std::memset(RecordOf(r, s).data(), 0, RecordOf(r, s).size());
        ASSERT_TRUE(h.model->container.DecodeSettingsImage());
        EXPECT_EQ(travelled(), sent) << "seed " << seed;
        SettingsToPages();
        // This build runs the page store again, so the second comparison also covers showing and
        // storing the decoded records.
        ASSERT_EQ(h.model->container.BuildSettingsImage(), ImageSize);
        EXPECT_EQ(travelled(), sent) << "seed " << seed;
    }
}
