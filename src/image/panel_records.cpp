/*
 * Sets the touch panels' records to their defaults and derives from the other records what the
 * panels display. A build copies names into the label tables and thermostat bits into every
 * panel's entries, then writes each panel's relay link from its own relayThermostat. The results
 * are copies, so they go stale when a source name, a thermostat or a relay choice changes, until
 * BuildPanelLabelTables runs again. Two helpers convert colours to and from RGB565.
 */
#include "image/panel_records.h"

#include <algorithm>
#include <cstring>

#include "image/module_records.h"
#include "image/settings_records.h"

namespace kyr {

namespace {

// Source layouts the label tables copy from (sections of 8 records of these sizes, a name
// of 21 bytes first).
constexpr std::size_t ThermostatSize = 132, TempSensorSize = 228, HumiditySensorSize = 168, AirSensorSize = 172,
                      ShutterSize = 32;
constexpr std::size_t ThermostatFlags1 = 21, ThermostatFlags2 = 22, ThermostatSensors = 23;
constexpr std::size_t AnalogUnitOffset = 40, AnalogUnitField = 6;
// The copies below step through raw bytes by these sizes, so a changed struct has to fail here at
// compile time instead of shifting every name after the first.
static_assert(sizeof(ThermostatRecord) == ThermostatSize && sizeof(TempSensorRecord) == TempSensorSize &&
              sizeof(HumiditySensor) == HumiditySensorSize && sizeof(AirSensorSettings) == AirSensorSize &&
              sizeof(ShutterRecord) == ShutterSize);

// A zero-terminated text of at most `width` bytes, cut at a whole UTF-8 character, then
// its terminator; the bytes after it are left as they are.
void copyUpToTerminator(uint8_t* to, const uint8_t* from, std::size_t width) {
    // Both buffers need width + 1 bytes: the cut reads from[width], and the terminator may land in
    // to[width]. With width 20 and a two-byte character at bytes 19 and 20, len drops from 20 to
    // 19 and the whole character is left out.
    std::size_t len = 0;
    while (len < width && from[len] != 0) ++len;
    // A field without a terminator within the width is cut before a continuation byte.
    if (len == width)
        while (len > 0 && (from[len] & 0xC0) == 0x80) --len;
    std::memcpy(to, from, len);
    to[len] = 0;
}

// Copies all 21 bytes without looking for a terminator, and stops at the first record that does
// not fit whole in the section. With records of 228 bytes, a section of 1000 bytes yields 4 names;
// the other entries stay as they were.
void copyNames(uint8_t (*to)[LabelWidth], std::span<const uint8_t> from, std::size_t recordSize, int count) {
    for (int k = 0; k < count && (std::size_t(k) + 1) * recordSize <= from.size(); ++k)
        std::memcpy(to[k], from.data() + recordSize * std::size_t(k), LabelWidth);
}

std::span<const uint8_t> section(SettingsRecords& r, std::string_view name) { return RecordOf(r, name); }

} // namespace

PanelSettings& PanelSettingsOf(SettingsRecords& r, int n) {
    PanelSettings* all[] = {&r.panelSettings1, &r.panelSettings2, &r.panelSettings3, &r.panelSettings4};
    // An index out of range gives the nearest panel: -1 the first, 7 the fourth.
    return *all[std::clamp(n, 0, TouchPanelCount - 1)];
}

const PanelSettings& PanelSettingsOf(const SettingsRecords& r, int n) {
    // The cast only reuses the lookup above; nothing is written, and the result is const again.
    return PanelSettingsOf(const_cast<SettingsRecords&>(r), n);
}

void ResetPanelSettings(PanelSettings& p, int n) {
    p.fill(0);
    ApplyRowDefaults(panel_rows::all, p);
    // Gives 1 for n = 0, 2 for n = 1 and 0 for the other two. It is written after the row defaults
    // because the rows of both zone fields carry none.
    const uint8_t zone = n < 2 ? uint8_t(1u << n) : uint8_t(0);
    p.zoneStatus = zone;
    p.zoneTimes = zone;
}

void ResetAllPanelSettings(SettingsRecords& r) {
    for (int n = 0; n < TouchPanelCount; ++n) ResetPanelSettings(PanelSettingsOf(r, n), n);
    r.panelLabelTables.fill(0);
}

void ApplyRelayLink(PanelSettings& p, int n) {
    // With relayThermostat 3 on panel n = 1, entry 2 gets 41 and the other seven get 0, which also
    // removes an earlier link.
    const int linked = p.relayThermostat;   // 1-8: thermostat linked - 1
    for (int k = 0; k < PanelThermostatCount; ++k)
        p.thermostat[k].relayPanel = (linked == k + 1) ? uint8_t(RelayLinkBase + n) : uint8_t(0);
}

void BuildPanelLabelTables(SettingsRecords& r) {
    PanelLabelTables& t = r.panelLabelTables;
    // Needed because the copies may leave bytes alone, after a terminator or for records that do
    // not fit; an old name would show through there.
    t.fill(0);
    for (int k = 0; k < 64; ++k) std::memcpy(t.inputs[k], r.inputs.input[k].name, LabelWidth);
    for (int k = 0; k < 40; ++k) std::memcpy(t.outputs[k], r.outputs.output[k].name, LabelWidth);
    static const char* const fixed[] = {"Panel:1", "Panel:2", "Panel:3", "Panel:4", "XK4:1", "XK4:2", "XK4:3", "XK4:4"};
    for (int k = 0; k < 8; ++k) copyUpToTerminator(t.fixedTexts[k], reinterpret_cast<const uint8_t*>(fixed[k]), 20);
    for (int k = 0; k < 4; ++k) copyUpToTerminator(t.zones[k], r.zones.zone[k].name, 20);
    const std::span<const uint8_t> analog = section(r, "ANINP");
    // The direct reads need an ANINP section of at least 46 bytes, and those below a TERMOST
    // section of eight whole records, 1056 bytes.
    copyUpToTerminator(t.analogName, analog.data(), 20);
    // The unit's slot has 5 bytes: at most 4 of text and the terminator.
    uint8_t unit[AnalogUnitField + 1] = {};
    std::memcpy(unit, analog.data() + AnalogUnitOffset, AnalogUnitField);
    // The buffer's seventh byte stays zero and ends a unit that fills its field. A two-byte
    // character at bytes 3 and 4 is dropped whole, leaving 3 bytes of text.
    copyUpToTerminator(t.analogUnit, unit, sizeof(t.analogUnit) - 1);
    const std::span<const uint8_t> thermostats = section(r, "TERMOST");
    for (int k = 0; k < 8; ++k) copyUpToTerminator(t.thermostats[k], thermostats.data() + ThermostatSize * std::size_t(k), 20);
    copyNames(t.tempSensors, section(r, "WIRE"), TempSensorSize, 8);
    copyNames(t.humiditySensors, section(r, "HUMI"), HumiditySensorSize, 8);
    copyNames(t.co2Sensors, section(r, "CO2"), AirSensorSize, 8);
    copyNames(t.tvocSensors, section(r, "TVOC"), AirSensorSize, 8);
    copyNames(t.shutters, section(r, "SHUTT"), ShutterSize, ShutterCount);

    // The thermostat entries of every panel; each panel keeps the link of its own relay.
    for (int n = 0; n < TouchPanelCount; ++n) {
        PanelSettings& p = PanelSettingsOf(r, n);
        for (int k = 0; k < PanelThermostatCount; ++k) {
            const uint8_t* th = thermostats.data() + ThermostatSize * std::size_t(k);
            PanelThermostatEntry& e = p.thermostat[k];
            e.active = th[ThermostatFlags1] & 0x01;
            e.showMinMax = (th[ThermostatFlags2] >> 5) & 0x01;
            // A sensor byte of 0x52 gives inside sensor 2 and outside sensor 5.
            e.insideSensor = th[ThermostatSensors] & 0x0F;
            e.outsideSensor = th[ThermostatSensors] >> 4;
        }
        // The fifth byte of each entry differs between panels, so it is set here and not in the
        // loop.
        ApplyRelayLink(p, n);
    }
}

bool IsZoneKeypadSlot(const ModuleConfigTable& table, int n) {
    // The range tests come first so that slot is not indexed outside the four panels.
    return n >= 0 && n < TouchPanelCount && table.slot[n].version8 == ZoneKeypadVersion;
}

Rgb Rgb565ToColor(uint16_t c) {
    // Scales so that a full channel becomes 255, rounding down: red 16 gives 131. ColorToRgb565
    // turns each result back into the same 16-bit value.
    return {uint8_t((c >> 11) * 255 / 31), uint8_t(((c >> 5) & 63) * 255 / 63), uint8_t((c & 31) * 255 / 31)};
}

uint16_t ColorToRgb565(const Rgb& c) {
    // Drops the low bits without rounding: 200 becomes 25 in 5 bits and 50 in 6. A colour may
    // therefore come back darker, as red 100 is stored as 12 and read as 98.
    auto top = [](int v, int bitsKept) { return unsigned(std::clamp(v, 0, 255)) >> (8 - bitsKept); };
    return uint16_t((top(c.red, 5) << 11) | (top(c.green, 6) << 5) | top(c.blue, 5));
}

} // namespace kyr
