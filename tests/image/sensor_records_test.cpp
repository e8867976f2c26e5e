// The sensor, analog input, thermostat and shutter records byte by byte.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "image/bytes.h"
#include "image/sensor_records.h"
#include "image/settings_records.h"
#include "image/shutter_records.h"
#include "image/text_fields.h"
#include "image/thermostat_records.h"
#include "support/page_fixture.h"
#include "support/random_fill.h"

using namespace kyr;

namespace {

// Expected byte offsets inside one sensor's record, then the values a reset must leave there. The
// second mode and the second notification block are not listed because the checks derive them: the
// next byte after modeA, and 43 bytes after notifyA. Rows are filled by position, so a new member
// needs its value at the same place in each row.
struct SensorCase {
    SensorKind kind;
    std::size_t levelA, levelB, hysteresis, modeA, options, notifyA, notifyFailure, interval, source, number;
    double defaultA, defaultB, defaultHysteresis;
};

// The spacing of the first offsets shows the width of a level: 4 bytes for temperature, which
// stores floats, 1 for humidity and 2 for CO2 and TVOC. The failure block lies three blocks of 43
// after notifyA for temperature (43 + 129 = 172) and two for the others (27 + 86 = 113).
const SensorCase sensorCases[] = {
    {SensorKind::Temperature, 24, 28, 36, 40, 42, 43, 172, 216, 220, 224, 99.0, 0.0, 1.0},
    {SensorKind::Humidity, 21, 22, 23, 24, 26, 27, 113, 156, 160, 164, 80, 20, 5},
    {SensorKind::Co2, 22, 24, 26, 28, 30, 31, 117, 160, 164, 168, 700, 0, 200},
    {SensorKind::Tvoc, 22, 24, 26, 28, 30, 31, 117, 160, 164, 168, 700, 0, 100},
};

} // namespace

TEST(SensorRecords, EveryKindNamesItsFieldsWhereThePanelKeepsThem) {
    for (const SensorCase& c : sensorCases) {
        const EnvSensorKind& k = SensorKindOf(c.kind);
        SCOPED_TRACE(std::string(k.section));
        EXPECT_EQ(k.levelA.field.offset, c.levelA);
        EXPECT_EQ(k.levelB.field.offset, c.levelB);
        EXPECT_EQ(k.hysteresis.field.offset, c.hysteresis);
        EXPECT_EQ(k.modeA.field.offset, c.modeA);
        EXPECT_EQ(k.modeB.field.offset, c.modeA + 1);
        EXPECT_EQ(k.options.field.offset, c.options);
        EXPECT_EQ(k.notifyA.offset, c.notifyA);
        EXPECT_EQ(k.notifyB.offset, c.notifyA + 43);
        EXPECT_EQ(k.notifyFailure.offset, c.notifyFailure);
        EXPECT_EQ(k.interval.field.offset, c.interval);
        EXPECT_EQ(k.source.field.offset, c.source);
        EXPECT_EQ(k.number.field.offset, c.number);
        // A field of size zero marks a value the kind does not have; gradient and offset exist for
        // temperature alone.
        EXPECT_EQ(k.gradient.field.size != 0, c.kind == SensorKind::Temperature);
        EXPECT_EQ(k.offset.field.size != 0, c.kind == SensorKind::Temperature);
    }
}

// The temperature reset leaves nothing of before; the humidity, CO2 and TVOC resets set
// their levels, modes, interval and names and keep notifications, options, source, number.
TEST(SensorRecords, ResetGivesEveryKindItsDefaults) {
    test::TextsLoaded texts;
    auto records = std::make_unique<SettingsRecords>();
    for (const SensorCase& c : sensorCases) {
        const EnvSensorKind& k = SensorKindOf(c.kind);
        SCOPED_TRACE(std::string(k.section));
        std::span<uint8_t> section = RecordOf(*records, k.section);
        // 0x5A fills the section before the reset, so a zero found afterwards was written and a
        // 0x5A was left alone.
        std::fill(section.begin(), section.end(), uint8_t(0x5A));
        ResetSensorSection(k, section);
        for (int n = 0; n < EnvSensorCount; ++n) {
            std::span<uint8_t> r = SensorRecord(k, section, n);
            EXPECT_EQ(Utf8FieldToText(r.data(), SensorNameWidth), QStringLiteral("czujnik %1").arg(n + 1));
            EXPECT_EQ(ReadValue(k.levelA, r), c.defaultA);
            EXPECT_EQ(ReadValue(k.levelB, r), c.defaultB);
            EXPECT_DOUBLE_EQ(ReadValue(k.hysteresis, r), c.defaultHysteresis);
            EXPECT_EQ(r[c.modeA], 2);
            EXPECT_EQ(r[c.modeA + 1], 2);
            EXPECT_EQ(getU16(r.data() + c.interval), 30);
            if (c.kind == SensorKind::Temperature) {
                EXPECT_EQ(r[c.options], 0);
                EXPECT_EQ(r[c.notifyA], 0);
                EXPECT_EQ(r[c.notifyFailure], 0);
                EXPECT_EQ(getU32(r.data() + c.source), 0u);
                EXPECT_EQ(r[c.number], 0);
                EXPECT_EQ(ReadValue(k.number, r), 1.0) << "sensor 1 is stored as 0";
            } else {
                EXPECT_EQ(r[c.options], 0x5A);
                EXPECT_EQ(r[c.notifyA], 0x5A);
                EXPECT_EQ(r[c.notifyFailure], 0x5A);
                EXPECT_EQ(getU32(r.data() + c.source), 0x5A5A5A5Au);
                EXPECT_EQ(r[c.number], 0x5A);
            }
        }
    }
    EXPECT_EQ(getF32(records->tempSensors.data() + 32), 10.0f);   // gradient
}

// The record holds the offset as a signed byte counting half degrees: writing doubles the value
// and reading halves it, so 2.5 is stored as 5. For -0.7 the doubled value is -1.4, stored as -1;
// rounding down would have given -2.
TEST(SensorRecords, OffsetTravelsInHalfDegrees) {
    const EnvSensorKind& k = SensorKindOf(SensorKind::Temperature);
    TempSensorRecord r{};
    struct { double shown; int8_t stored; } cases[] = {{-5.0, -10}, {-0.5, -1}, {0.0, 0}, {2.5, 5}, {5.0, 10}};
    for (const auto& c : cases) {
        WriteValue(k.offset, r, c.shown);
        EXPECT_EQ(r.offset, c.stored) << c.shown;
        EXPECT_EQ(ReadValue(k.offset, r), c.shown);
    }
    // A value between two half degrees is truncated toward zero.
    WriteValue(k.offset, r, -0.7);
    EXPECT_EQ(r.offset, -1);
}

// The number counts from 1 when read and from 0 in the record, so 8 is stored as 7. A record
// filled with zeros therefore means sensor 1.
TEST(SensorRecords, SensorNumberIsStoredMinusOne) {
    for (const SensorCase& c : sensorCases) {
        const EnvSensorKind& k = SensorKindOf(c.kind);
        std::vector<uint8_t> r(k.recordSize, 0);
        WriteValue(k.number, r, 8);
        EXPECT_EQ(r[c.number], 7);
        EXPECT_EQ(ReadValue(k.number, r), 8);
        WriteValue(k.number, r, 1);
        EXPECT_EQ(r[c.number], 0);
    }
}

// The bits are read back as an integer, so the check covers the stored format itself. -12.5 is
// -1.5625 times 2 to the power 3: sign bit 1, exponent 127 + 3 = 130 and fraction 0.5625, which
// together make 0xC1480000.
TEST(SensorRecords, FloatLevelsAreIeeeSingles) {
    const EnvSensorKind& k = SensorKindOf(SensorKind::Temperature);
    TempSensorRecord r{};
    WriteValue(k.levelA, r, -12.5);
    EXPECT_EQ(getU32(r.data() + 24), 0xC1480000u);
    WriteValue(k.levelA, r, 99.0);
    EXPECT_EQ(getU32(r.data() + 24), 0x42C60000u);
}

// Values beyond 16 bits stop at the nearer end of the range. A plain conversion would wrap
// instead: 70000 would become 4464 and -3 would become 65533.
TEST(SensorRecords, IntegerLevelsAreLimitedToTheirField) {
    const EnvSensorKind& co2 = SensorKindOf(SensorKind::Co2);
    AirSensorSettings r{};
    WriteValue(co2.levelA, r, 20000);
    EXPECT_EQ(getU16(r.data() + 22), 20000);
    WriteValue(co2.levelA, r, 70000);
    EXPECT_EQ(getU16(r.data() + 22), 65535);
    WriteValue(co2.levelA, r, -3);
    EXPECT_EQ(getU16(r.data() + 22), 0);
}

TEST(SensorRecords, ListCaptionIsTheNameOrTheNumber) {
    const EnvSensorKind& k = SensorKindOf(SensorKind::Humidity);
    HumiditySection s{};
    TextToUtf8Field(QStringLiteral("Łazienka"), s.sensor[0].name, SensorNameWidth);
    EXPECT_EQ(SensorListCaption(k, s, 0), QStringLiteral("Łazienka"));
    EXPECT_EQ(SensorListCaption(k, s, 4), QStringLiteral("5"));
    EXPECT_EQ(SensorListCaption(k, s, 8), QString());
}

// The reset is partial, and the fill with 0x33 separates the bytes it writes from those it leaves.
// A caller that needs a fully defined record must clear or load it beforehand.
TEST(AnalogInput, ResetKeepsWhatItDoesNotSet) {
    AnalogInputRecord r;
    r.fill(0x33);
    ResetAnalogInput(r);
    EXPECT_EQ(r[0], 0);
    EXPECT_EQ(r[3], 0);
    EXPECT_EQ(r[4], 0x33) << "only the name's first bytes are zeroed";
    EXPECT_EQ(r[21], 0x33);
    EXPECT_EQ(r.modeA, 2);
    EXPECT_EQ(r.modeB, 2);
    EXPECT_EQ(getU32(r.data() + 24), 0x33333333u) << "level (a) kept";
    EXPECT_EQ(getF32(r.data() + 36), 1.0f);
    EXPECT_EQ(Utf8FieldToText(r.unit, AnalogUnitWidth), QStringLiteral("V"));
    EXPECT_EQ(getU16(r.data() + 46), 0);
    EXPECT_EQ(getF32(r.data() + 48), 0.0f);
    EXPECT_EQ(getU16(r.data() + 52), 10000);
    EXPECT_EQ(getF32(r.data() + 56), 10.0f);
    EXPECT_EQ(getU16(r.data() + 60), 0x3333) << "delay kept";
    EXPECT_EQ(r[62], 0x33) << "notifications kept";
}

TEST(AnalogInput, ProposedPointsAndGaugeRange) {
    EXPECT_EQ(ProposedPoints(true).low, 4);
    EXPECT_EQ(ProposedPoints(true).high, 20);
    EXPECT_EQ(ProposedPoints(false).low, 0);
    EXPECT_EQ(ProposedPoints(false).high, 10000);
    AnalogInputRecord r{};
    // The two end values may be stored in either order; the gauge takes the smaller as its
    // minimum, so both rounds give -5 to 10.
    for (auto [a, b] : {std::pair{10.0f, -5.0f}, std::pair{-5.0f, 10.0f}}) {
        putF32(r.data() + 48, a);
        putF32(r.data() + 56, b);
        EXPECT_EQ(AnalogGaugeRange(r).minimum, -5.0);
        EXPECT_EQ(AnalogGaugeRange(r).maximum, 10.0);
    }
}

// ---- thermostats ------------------------------------------------------------------------

TEST(Thermostats, ResetGivesNamesFlagsPresetsAndSchedule) {
    auto s = std::make_unique<ThermostatSection>();
    s->fill(0xEE);
    ResetThermostats(*s);
    for (int n = 0; n < ThermostatCount; ++n) {
        const ThermostatRecord& t = s->thermostat[n];
        EXPECT_EQ(Utf8FieldToText(t.name, 20), QStringLiteral("%1. Termostat").arg(n + 1));
        EXPECT_EQ(t.flags1, 0x80);
        EXPECT_EQ(t.flags2, 0x03);
        EXPECT_EQ(t.sensors, 0);
        EXPECT_EQ(t.wireless, 0);
        EXPECT_EQ(t.advanceTime, 0);
        const float presets[] = {23.0f, 21.0f, 20.0f, 19.0f, 10.0f};
        // Five floats from byte 28 end at 28 + 20 = 48, the byte where the schedule begins.
        for (int k = 0; k < 5; ++k) EXPECT_EQ(getF32(t.data() + 28 + 4 * k), presets[k]);
        for (int d = 0; d < ScheduleDays; ++d) {
            EXPECT_EQ(ReadPeriod(t, d, 0), (SchedulePeriod{6, 0, 0}));
            EXPECT_EQ(ReadPeriod(t, d, 1), (SchedulePeriod{7, 30, 3}));
            EXPECT_EQ(ReadPeriod(t, d, 2), (SchedulePeriod{16, 0, 1}));
            EXPECT_EQ(ReadPeriod(t, d, 3), (SchedulePeriod{22, 0, 2}));
        }
    }
}

// The schedule has 12 bytes a day, four periods of 3 bytes, starting at byte 48. Day 3, period 2
// therefore starts at 48 + 36 + 6 = 90 and takes bytes 90 to 92.
TEST(Thermostats, PeriodsLieAtTheirBytes) {
    ThermostatRecord t{};
    WritePeriod(t, 3, 2, {7, 30, 4});   // Wednesday, return
    EXPECT_EQ(t[48 + 12 * 3 + 3 * 2], 7);
    EXPECT_EQ(t[48 + 12 * 3 + 3 * 2 + 1], 30);
    EXPECT_EQ(t[48 + 12 * 3 + 3 * 2 + 2], 4);
    WritePeriod(t, 7, 0, {1, 1, 1});    // no such day: nothing written
    // Period 4 does not exist either. Without a range check it would address byte 48 + 12 = 60,
    // which belongs to day 1, and day 7 would address byte 132, just past the record.
    WritePeriod(t, 0, 4, {1, 1, 1});
    for (int k = 0; k < 48; ++k) EXPECT_EQ(t[k], 0);
}

TEST(Thermostats, CopyDayStaysWithinTheThermostat) {
    auto s = std::make_unique<ThermostatSection>();
    ResetThermostats(*s);
    ThermostatSection before = *s;
    WritePeriod(s->thermostat[2], 4, 0, {5, 15, 4});
    WritePeriod(s->thermostat[2], 4, 3, {23, 45, 1});
    // Day 4 is the source; its four periods replace those of the other days in the same record,
    // whose former periods are lost.
    CopyScheduleDay(s->thermostat[2], 4);
    for (int d = 0; d < ScheduleDays; ++d) {
        EXPECT_EQ(ReadPeriod(s->thermostat[2], d, 0), (SchedulePeriod{5, 15, 4}));
        EXPECT_EQ(ReadPeriod(s->thermostat[2], d, 3), (SchedulePeriod{23, 45, 1}));
    }
    for (int n : {0, 1, 3, 7}) EXPECT_EQ(std::memcmp(s->thermostat[n].data(), before.thermostat[n].data(), 132), 0);
    EXPECT_EQ(std::memcmp(s->thermostat[2].data(), before.thermostat[2].data(), 48), 0) << "only the schedule changes";
}

// A target keeps its name and bit 0 of flags1, so the flags byte is merged: with 0xA4 in the
// source and bit 0 set in the target, the target ends as 0xA5. Bytes 22 to 131, presets and
// schedule included, come from the source.
TEST(Thermostats, CopyToOthersKeepsEachNameAndActiveBit) {
    test::RandomFill fill(7);
    auto s = std::make_unique<ThermostatSection>();
    fill.bytes(s->bytes());
    for (auto& t : s->thermostat) fill.utf8Field(t.name, 20);
    const ThermostatSection before = *s;
    CopyThermostatToOthers(*s, 2);
    const ThermostatRecord& from = before.thermostat[2];
    for (int n = 0; n < ThermostatCount; ++n) {
        const ThermostatRecord& t = s->thermostat[n];
        EXPECT_EQ(std::memcmp(t.name, before.thermostat[n].name, 21), 0) << n;
        EXPECT_EQ(t.flags1 & 1, before.thermostat[n].flags1 & 1) << n;
        EXPECT_EQ(t.flags1 & 0xFE, from.flags1 & 0xFE) << n;
        EXPECT_EQ(std::memcmp(t.data() + 22, from.data() + 22, 132 - 22), 0) << n;
    }
}

// ---- shutters ---------------------------------------------------------------------------

namespace {
// Driver 0 means that the shutter has none, 1 stands for a numbered output, and 2 and 3 for the
// first and second module. The channel counts from 1. The driver is a 32-bit word, so -1 is stored
// as 0xFFFFFFFF.
void setDriver(ShutterRecord& s, int driver, int channel) {
    putU32(s.data() + offsetof(ShutterRecord, driver), uint32_t(driver));
    s.channel = int8_t(channel);
}
} // namespace

// The result is the number of the highest shutter with a nonzero driver, not how many there are:
// shutters 1, 2 and 7 give 7.
TEST(Shutters, CountByteIsTheLastShutterWithADriver) {
    auto s = std::make_unique<ShutterSection>();
    EXPECT_EQ(LastShutterWithDriver(*s), 0);
    setDriver(s->shutter[0], 1, 5);
    setDriver(s->shutter[1], 6, 1);
    setDriver(s->shutter[6], 2, 3);
    EXPECT_EQ(LastShutterWithDriver(*s), 7);
    setDriver(s->shutter[31], -1, 0);   // a driver outside the list still counts
    EXPECT_EQ(LastShutterWithDriver(*s), 32);
}

// A module row is 17 bytes: 8 input bytes, 8 toff bytes and the facade byte. Driver 3 selects row
// 1 and channel 3 the third toff, which is byte 17 + 8 + 2 = 27. The pointer leads into the maps
// and not to a copy, so a write through it changes them.
TEST(Shutters, ToffOfAModuleMotorLiesInItsModuleRow) {
    auto maps = std::make_unique<ModuleChannelMaps>();
    ShutterRecord s{};
    setDriver(s, 3, 3);   // "VRB8-ZN:2", motor 3
    uint8_t* toff = ToffOf(s, *maps);
    ASSERT_NE(toff, nullptr);
    *toff = 12;
    EXPECT_EQ((*maps)[17 + 8 + 2], 12);
    // Null means there is no such byte: channel 9 exceeds the eight motors, and driver 1 is no
    // module. Callers have to check before writing.
    setDriver(s, 3, 9);
    EXPECT_EQ(ToffOf(s, *maps), nullptr);
    setDriver(s, 1, 3);
    EXPECT_EQ(ToffOf(s, *maps), nullptr);
}

// Bit 0 of a module's facade byte belongs to motor 1. With 0x04 only motor 3 is set, so the first
// shutter gets 1 and the second, on channel 2, loses the 1 it had. The module's bits decide and
// the shutter records follow.
TEST(Shutters, ChannelFlagsFollowTheFacadeBits) {
    auto s = std::make_unique<ShutterSection>();
    auto maps = std::make_unique<ModuleChannelMaps>();
    maps->shutterModule[0].facade = 0x04;   // module 1, motor 3
    setDriver(s->shutter[0], 2, 3);
    setDriver(s->shutter[1], 2, 2);
    setDriver(s->shutter[2], 1, 3);
    s->shutter[1].facade = 1;
    s->shutter[2].facade = 7;
    setDriver(s->shutter[3], 2, 0);
    s->shutter[3].facade = 1;
    UpdateShutterChannelFlags(*s, *maps);
    EXPECT_EQ(s->shutter[0].facade, 1);
    EXPECT_EQ(s->shutter[1].facade, 0);
    EXPECT_EQ(s->shutter[2].facade, 7) << "other drivers keep the byte";
    EXPECT_EQ(s->shutter[3].facade, 0) << "channel outside 1-8";
}

TEST(Shutters, OutputBitIsSetAndClearedWithTheShutter) {
    auto before = std::make_unique<ShutterSection>();
    auto after = std::make_unique<ShutterSection>();
    auto outputs = std::make_unique<OutputSection>();
    auto bit25 = [&](int out) { return (getU32(outputs->output[out - 1].data() + 24) >> 25) & 1u; };
    putU32(outputs->output[9].data() + 24, 1u << 25);    // output 10: set on the outputs page
    setDriver(after->shutter[0], 1, 5);
    setDriver(after->shutter[1], 1, 1);
    // The section before the edit tells which outputs may have to lose the bit, the one after it
    // which must have it. An output named in neither is left alone.
    ApplyShutterOutputBits(*before, *after, *outputs);
    EXPECT_EQ(bit25(5), 1u);
    EXPECT_EQ(bit25(1), 1u) << "output 1 is handled like the others";
    EXPECT_EQ(bit25(10), 1u) << "no shutter named it: kept";
    // Shutter 1 moves to output 6, shutter 2 is removed.
    *before = *after;
    // At this point before must hold the previous state; if it were still empty, outputs 5 and 1
    // would not be recognised as released and would keep their bit.
    setDriver(after->shutter[0], 1, 6);
    setDriver(after->shutter[1], 0, 1);
    ApplyShutterOutputBits(*before, *after, *outputs);
    EXPECT_EQ(bit25(5), 0u);
    EXPECT_EQ(bit25(6), 1u);
    EXPECT_EQ(bit25(1), 0u);
    EXPECT_EQ(bit25(10), 1u);
    // Only bit 25 of the option word changes.
    putU32(outputs->output[6].data() + 24, 0xFFFFFFFFu);
    *before = *after;
    setDriver(after->shutter[0], 1, 7);
    ApplyShutterOutputBits(*before, *after, *outputs);
    EXPECT_EQ(getU32(outputs->output[6].data() + 24), 0xFFFFFFFFu);
    EXPECT_EQ(getU32(outputs->output[5].data() + 24), 0u);
}

TEST(Shutters, InitAndModuleResets) {
    auto s = std::make_unique<ShutterSection>();
    s->fill(0xAA);
    InitShutterRecords(*s, 1);
    EXPECT_EQ(s->shutter[0].channel, 3);
    EXPECT_EQ(s->shutter[31].channel, 34);
    EXPECT_EQ(getU32(s->group[1].data() + 24), 7u);
    EXPECT_EQ(s->group[1].options, 4);
    EXPECT_EQ(getU32(s->group[0].data() + 24), 0u);
    EXPECT_EQ(s->shutterCount, 0);

    auto maps = std::make_unique<ModuleChannelMaps>();
    maps->fill(0xAA);
    ResetShutterModules(*maps);
    ResetLightModules(*maps);
    for (int m = 0; m < 4; ++m) {
        // After the reset input i belongs to motor i alone, one bit per input: 1, 2, 4 up to 128.
        for (int i = 0; i < 8; ++i) EXPECT_EQ(maps->shutterModule[m].inputMotors[i], 1u << i);
        for (int i = 0; i < 8; ++i) EXPECT_EQ(maps->shutterModule[m].toff[i], 0);
        EXPECT_EQ(maps->shutterModule[m].facade, 0);
    }
    const LightChannelRecord& c = maps->light[1][3];
    EXPECT_EQ(getU16(c.data()), 0xAAAA | 0x0008) << "other output bits stay";
    EXPECT_EQ(getU16(c.data() + 2), 0);
    EXPECT_EQ(c.shortPress, 0);
    EXPECT_EQ(c.longPress, 4);
    EXPECT_EQ(maps->typeRows[10], 0xAA) << "the type rows are not reset";
}

// A module's row has 18 bytes, with eight kinds at 0 to 7 and the movement times from 8 on, but
// the section holds only 50 bytes. That is two full rows and 14 bytes of the third, enough for its
// first six times; the rest lives only in ShutterTypeRows.
TEST(Shutters, TypeRowsPastTheSectionStayInTheSideTable) {
    auto maps = std::make_unique<ModuleChannelMaps>();
    test::RandomFill fill(3);
    fill.bytes(maps->bytes());
    const ModuleChannelMaps before = *maps;
    EXPECT_EQ(ShutterTypeRows::bytesInSection(0), 18);
    EXPECT_EQ(ShutterTypeRows::bytesInSection(2), 14);
    EXPECT_EQ(ShutterTypeRows::bytesInSection(3), 0);
    EXPECT_EQ(ShutterTypeRows::bytesInSection(4), 0);

    ShutterTypeRows rows;
    rows.loadFrom(*maps);
    EXPECT_EQ(rows.kind(2, 0), maps->typeRows[36]);
    EXPECT_EQ(rows.movementTime(2, 5), maps->typeRows[36 + 13]);
    // Module 3's last two times and module 4 have no bytes in the section.
    rows.setMovementTime(2, 6, 77);
    rows.setMovementTime(2, 7, 78);
    for (int k = 0; k < 8; ++k) rows.setKind(3, k, 1);
    rows.setMovementTime(3, 7, 99);
    rows.setKind(9, 0, 1);             // no such module: nothing happens
    rows.setMovementTime(0, 12, 1);    // no such motor
    rows.storeInto(*maps);
    EXPECT_EQ(std::memcmp(maps->data(), before.data(), sizeof(ModuleChannelMaps)), 0) << "nothing changed past 374 bytes or inside";
    EXPECT_EQ(rows.movementTime(2, 6), 77);
    EXPECT_EQ(rows.movementTime(3, 7), 99);
    // A read from the panel refreshes what the section holds and keeps the rest.
    maps->typeRows[36] = 2;
    // A second load must not clear the side table, or the values the section cannot hold would be
    // lost with each read.
    rows.loadFrom(*maps);
    EXPECT_EQ(rows.kind(2, 0), 2);
    EXPECT_EQ(rows.movementTime(2, 6), 77);
    EXPECT_EQ(rows.kind(3, 0), 1);
}

// The four bytes are the target type (0 one shutter, 1 a group), the action, the index counted
// from 0 and the position. The last requested position is remembered and sent along with later
// moves, which is why 80 still appears in them.
TEST(Shutters, CommandBytes) {
    ShutterControl control;
    EXPECT_EQ(control.target(2), 50);
    // Shutter 3 to 80 %: 0, 4, 2, 80.
    const auto first = control.position(2, 80, 50);
    ASSERT_TRUE(first.has_value());
    EXPECT_EQ(*first, (ShutterControl::Args{0, 4, 2, 80}));
    // Again 80 while the panel reports 80: nothing is sent.
    EXPECT_FALSE(control.position(2, 80, 80).has_value());
    // Again 80 while the panel still reports another position: sent.
    EXPECT_TRUE(control.position(2, 80, 40).has_value());
    // The group "Stop" with group 2: 1, 5, 1; the position stays from before.
    EXPECT_EQ(control.move(ShutterTarget::Group, ShutterAction::Stop, 1), (ShutterControl::Args{1, 5, 1, 80}));
    EXPECT_EQ(control.move(ShutterTarget::One, ShutterAction::Raise, 31), (ShutterControl::Args{0, 3, 31, 80}));
    EXPECT_EQ(control.calibrate(), (std::array<uint8_t, 2>{255, 0}));
    EXPECT_FALSE(control.position(32, 10, 0).has_value());
}

// The maps have three parts: four shutter module rows in bytes 0 to 67, light channels from 68 to
// 323 and type rows from 324 to 373. Each reset has to stay inside its own part, because the
// others hold settings it must not lose.
TEST(SensorRecords, RandomFillOfEverySectionSurvivesTheirResetsOnlyWhereOwned) {
    // The module resets write only their own parts of "ARGB".
    auto maps = std::make_unique<ModuleChannelMaps>();
    test::RandomFill fill(11);
    fill.bytes(maps->bytes());
    const ModuleChannelMaps before = *maps;
    ResetShutterModules(*maps);
    EXPECT_EQ(std::memcmp(maps->data() + 68, before.data() + 68, 374 - 68), 0);
    *maps = before;
    ResetLightModules(*maps);
    EXPECT_EQ(std::memcmp(maps->data(), before.data(), 68), 0);
    EXPECT_EQ(std::memcmp(maps->data() + 324, before.data() + 324, 50), 0);
}
