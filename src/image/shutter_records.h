#pragma once
// Shutters ("SHUTT": 32 shutters, 4 shutter groups, options and the failure notification)
// and the channel tables of the shutter and light modules ("ARGB", 374 bytes). The type
// rows of shutter modules 3 and 4 reach past the end of "ARGB": ShutterTypeRows keeps all
// four rows while the program runs and exchanges only the bytes inside the section.
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <QString>

#include "image/field_rows.h"
#include "image/notification_record.h"
#include "image/output_records.h"
#include "image/record_bytes.h"

namespace kyr {

constexpr int ShutterCount = 32;
constexpr int ShutterGroupCount = 4;
constexpr int ShutterNameWidth = 20;
constexpr int ShutterModuleCount = 4;
constexpr int ShutterMotors = 8;
constexpr int LightModuleCount = 2;
constexpr int LightChannels = 16;
constexpr int ShutterTypeRowSize = 18;
constexpr int MaxToff = 30;
constexpr int MaxShutterOutput = 40;

// The driver list, in its fixed order: 0 none, 1 a panel output ("VRB-S"), 2-5 shutter
// modules 1-4 ("VRB8-ZN:1" .. ":4"), 6 a "VRB-W" controller.
namespace ShutterDriver {
constexpr int None = 0, PanelOutput = 1, FirstModule = 2, LastModule = 5, Controller = 6, Count = 7;
}
constexpr bool IsModuleDriver(int driver) { return driver >= ShutterDriver::FirstModule && driver <= ShutterDriver::LastModule; }

// Kinds of a shutter module motor (the type list).
namespace MotorKind {
constexpr int Shutter = 0, FacadeBlind = 1, NoCurrentControl = 2, Count = 3;
}
// Functions of a light input press.
namespace LightFunction {
constexpr int Toggle = 0, On = 1, Off = 2, OnForTime = 3, None = 4, Count = 5;
}

#pragma pack(push, 1)
struct ShutterRecord : RecordBytesAccess<ShutterRecord> {
    uint8_t name[21];          // UTF-8, width 20
    uint8_t unused21[3];
    int32_t driver;            // ShutterDriver
    int8_t channel;            // motor 1-8 of a module, or the panel output number
    uint8_t facade;            // 1 when the module channel drives a facade blind (computed)
    uint8_t unused30[2];
};

struct ShutterGroupRecord : RecordBytesAccess<ShutterGroupRecord> {
    uint8_t name[21];          // UTF-8, width 20
    uint8_t unused21[3];
    uint32_t members;          // bit n: shutter n+1
    uint16_t raiseSignals;     // bits 0-7: disarm s1, disarm s2, arm s1, arm s2, timers 1-4
    uint16_t lowerSignals;
    int8_t keyfobRaise;        // button 0-4 ("a" .. "e")
    int8_t keyfobLower;
    int8_t localShutter;       // 1-32: the shutter whose local inputs control the group
    uint8_t options;           // bit 0 raise by keyfob, 1 lower by keyfob, 2 local control; 3-7 kept
    uint8_t unused36[4];
};

struct ShutterSection : RecordBytesAccess<ShutterSection> {
    ShutterRecord shutter[ShutterCount];
    ShutterGroupRecord group[ShutterGroupCount];
    uint8_t openWhenFire;      // 0 or 1
    uint8_t lockLocalWhenArmed;
    EventNotification failure;
    uint8_t shutterCount;      // number of the last shutter with a driver, 0 when none
    uint8_t unused1230[10];
};

struct ShutterModuleRow : RecordBytesAccess<ShutterModuleRow> {
    uint8_t inputMotors[ShutterMotors];   // byte i: motors driven by input I(i+1), bit j motor M(j+1)
    uint8_t toff[ShutterMotors];          // 0-30 per motor
    uint8_t facade;                       // bit j: motor M(j+1) is a facade blind
};

struct LightChannelRecord : RecordBytesAccess<LightChannelRecord> {
    uint16_t outputs;          // outputs switched by input I(r+1), bit j output O(j+1)
    uint16_t time;             // seconds, output O(r+1)
    uint8_t shortPress;        // LightFunction
    uint8_t longPress;
    uint8_t unused6[2];
};

struct ModuleChannelMaps : RecordBytesAccess<ModuleChannelMaps> {
    ShutterModuleRow shutterModule[ShutterModuleCount];
    LightChannelRecord light[LightModuleCount][LightChannels];
    uint8_t typeRows[50];      // the part of the four 18-byte type rows that the section holds
};
#pragma pack(pop)

static_assert(sizeof(ShutterRecord) == 32);
static_assert(offsetof(ShutterRecord, driver) == 24);
static_assert(offsetof(ShutterRecord, channel) == 28);
static_assert(offsetof(ShutterRecord, facade) == 29);
static_assert(sizeof(ShutterGroupRecord) == 40);
static_assert(offsetof(ShutterGroupRecord, members) == 24);
static_assert(offsetof(ShutterGroupRecord, raiseSignals) == 28);
static_assert(offsetof(ShutterGroupRecord, keyfobRaise) == 32);
static_assert(offsetof(ShutterGroupRecord, options) == 35);
static_assert(offsetof(ShutterSection, group) == 1024);
static_assert(offsetof(ShutterSection, openWhenFire) == 1184);
static_assert(offsetof(ShutterSection, failure) == 1186);
static_assert(offsetof(ShutterSection, shutterCount) == 1229);
static_assert(sizeof(ShutterSection) == 1240);
static_assert(sizeof(ShutterModuleRow) == 17);
static_assert(sizeof(LightChannelRecord) == 8);
static_assert(offsetof(ModuleChannelMaps, light) == 68);
static_assert(offsetof(ModuleChannelMaps, typeRows) == 324);
static_assert(sizeof(ModuleChannelMaps) == 374);

namespace shutter_group_rows {
inline constexpr FieldRow name = TextRow(KYR_FIELD(ShutterGroupRecord, name), ShutterNameWidth, "CAP_shutters_group_name");
inline constexpr FieldRow members = MaskRow(KYR_FIELD(ShutterGroupRecord, members), 0, ShutterCount, 0, "CAP_shutters_members");
inline constexpr FieldRow raiseSignals = MaskRow(KYR_FIELD(ShutterGroupRecord, raiseSignals), 0, 8, 0, "CAP_shutters_raise_signals");
inline constexpr FieldRow lowerSignals = MaskRow(KYR_FIELD(ShutterGroupRecord, lowerSignals), 0, 8, 0, "CAP_shutters_lower_signals");
inline constexpr FieldRow keyfobRaise = NumberRow(KYR_FIELD(ShutterGroupRecord, keyfobRaise), 0, 4, 0, "CAP_shutters_keyfob_raise");
inline constexpr FieldRow keyfobLower = NumberRow(KYR_FIELD(ShutterGroupRecord, keyfobLower), 0, 4, 0, "CAP_shutters_keyfob_lower");
inline constexpr FieldRow localShutter = NumberRow(KYR_FIELD(ShutterGroupRecord, localShutter), 1, 32, 1, "CAP_shutters_local_id").withoutDefault();
inline constexpr FieldRow raiseByKeyfob = BitRow(KYR_FIELD(ShutterGroupRecord, options), 0, 0, "CAP_shutters_keyfob");
inline constexpr FieldRow lowerByKeyfob = BitRow(KYR_FIELD(ShutterGroupRecord, options), 1, 0, "CAP_shutters_keyfob");
inline constexpr FieldRow localControl = BitRow(KYR_FIELD(ShutterGroupRecord, options), 2, 0, "CAP_shutters_group_local");
inline constexpr FieldRow all[] = {name,       members,       raiseSignals,  lowerSignals, keyfobRaise,
                                   keyfobLower, localShutter, raiseByKeyfob, lowerByKeyfob, localControl};
} // namespace shutter_group_rows

namespace shutter_rows {
inline constexpr FieldRow name = TextRow(KYR_FIELD(ShutterRecord, name), ShutterNameWidth, "CAP_shutters_col_name");
inline constexpr FieldRow driver = SignedRow(KYR_FIELD(ShutterRecord, driver), 0, ShutterDriver::Count - 1, 0, "CAP_shutters_col_driver");
inline constexpr FieldRow channel = SignedRow(KYR_FIELD(ShutterRecord, channel), 1, MaxShutterOutput, 1, "CAP_shutters_col_channel").withoutDefault();
inline constexpr FieldRow all[] = {name, driver, channel};
} // namespace shutter_rows

namespace light_rows {
inline constexpr FieldRow outputs = MaskRow(KYR_FIELD(LightChannelRecord, outputs), 0, LightChannels, 0, "CAP_light_outputs").withoutDefault();
inline constexpr FieldRow time = NumberRow(KYR_FIELD(LightChannelRecord, time), 0, 65535, 0, "CAP_light_time");
inline constexpr FieldRow shortPress = NumberRow(KYR_FIELD(LightChannelRecord, shortPress), 0, LightFunction::Count - 1, LightFunction::Toggle, "CAP_light_short");
inline constexpr FieldRow longPress = NumberRow(KYR_FIELD(LightChannelRecord, longPress), 0, LightFunction::Count - 1, LightFunction::None, "CAP_light_long");
inline constexpr FieldRow all[] = {outputs, time, shortPress, longPress};
} // namespace light_rows

// The number of the last shutter whose driver is not "none", 0 when there is none.
int LastShutterWithDriver(const ShutterSection& s);
// Byte 29 of every shutter on a module: the module's facade bit of its motor (0 for a
// channel outside 1-8); shutters on other drivers keep it.
void UpdateShutterChannelFlags(ShutterSection& s, const ModuleChannelMaps& maps);
// The "Toff" byte of a shutter's motor, or nullptr when the shutter is on no module motor.
uint8_t* ToffOf(const ShutterRecord& shutter, ModuleChannelMaps& maps);
const uint8_t* ToffOf(const ShutterRecord& shutter, const ModuleChannelMaps& maps);
// The panel output a shutter drives (1-40), or 0.
int ShutterOutput(const ShutterRecord& shutter);
// After the shutters changed from `before` to `after`: every output that a shutter now
// drives gets the shutter-module control bit; an output that a shutter drove before and
// none drives now loses it. Outputs no shutter ever named keep the bit as it is.
void ApplyShutterOutputBits(const ShutterSection& before, const ShutterSection& after, OutputSection& outputs);

// The full reset of "SHUTT": cleared; group `group` holds shutters 1-3 with local control;
// every shutter's channel is its number + 2.
void InitShutterRecords(ShutterSection& s, int group);
// Bytes 0-67 of "ARGB": input I(i+1) drives motor M(i+1) on every module.
void ResetShutterModules(ModuleChannelMaps& maps);
// Every light input switches its own output; short press "ON<->OFF", long press "brak",
// time 0. Other output bits stay.
void ResetLightModules(ModuleChannelMaps& maps);

// The type rows of the four shutter modules: kinds of motors M1-M8, movement times of
// M1-M8, two spare bytes. Module 3's last two times and all of module 4 lie past the end
// of "ARGB": they live here only, for the run of the program.
class ShutterTypeRows {
public:
    // The bytes of row m that "ARGB" holds (18, 18, 14, 0).
    static constexpr int bytesInSection(int m) {
        const int start = 324 + ShutterTypeRowSize * m;
        const int end = start + ShutterTypeRowSize;
        const int limit = int(sizeof(ModuleChannelMaps));
        return m < 0 || m >= ShutterModuleCount || start >= limit ? 0 : (end > limit ? limit - start : ShutterTypeRowSize);
    }
    // Takes the bytes the section holds; the others keep their values.
    void loadFrom(const ModuleChannelMaps& maps);
    // Writes only the bytes inside the section.
    void storeInto(ModuleChannelMaps& maps) const;
    int kind(int module, int motor) const { return at(module, motor); }
    int movementTime(int module, int motor) const { return at(module, 8 + motor); }
    void setKind(int module, int motor, int kind) { set(module, motor, kind); }
    void setMovementTime(int module, int motor, int seconds) { set(module, 8 + motor, seconds); }
    std::span<const uint8_t> row(int module) const;

private:
    int at(int module, int byte) const;
    void set(int module, int byte, int value);
    std::array<std::array<uint8_t, ShutterTypeRowSize>, ShutterModuleCount> rows_{};
};

// Commands 50 and 51 and the shutter positions the page last asked for.
namespace ShutterTarget {
constexpr uint8_t One = 0, Group = 1, All = 255;
}
namespace ShutterAction {
constexpr uint8_t Calibrate = 0, Lower = 2, Raise = 3, Position = 4, Stop = 5;
}
class ShutterControl {
public:
    using Args = std::array<uint8_t, 4>;
    ShutterControl() { targets_.fill(50); }
    // Raise, lower or stop one shutter (target One) or a group (target Group); the
    // position byte stays from the last position command.
    Args move(uint8_t target, uint8_t action, int index);
    // The position command of shutter `index` to v percent; nothing when v is what was
    // asked last and what the panel reports.
    std::optional<Args> position(int index, int v, int reportedPosition);
    // Calibration of every module shutter: the first two bytes go out.
    std::array<uint8_t, 2> calibrate();
    int target(int index) const { return index >= 0 && index < ShutterCount ? targets_[size_t(index)] : 0; }
    const Args& args() const { return args_; }

private:
    Args args_{};
    std::array<int32_t, ShutterCount> targets_{};
};

} // namespace kyr
