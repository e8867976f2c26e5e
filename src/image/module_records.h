#pragma once
// The module table ("DEV"): one 28-byte record per module slot. A slot's index is fixed by
// the kind of device (the panel knows a device by its slot); the record says whether the
// device is configured, on which bus and address, where its tamper alarm goes and which
// panel inputs and outputs it covers. The scan answer and the status poll use the same
// record layout for their own tables.
//
// Also here: the shown names of the slots (ModuleNames), the kinds of the four touch-panel
// slots (PanelKinds), the location texts of inputs and outputs, and the write guards that
// refuse a settings write while two modules' input or output ranges overlap or run past
// the panel's last line.
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <QString>

#include "image/field_rows.h"
#include "image/record_bytes.h"

namespace kyr {

class Feedback;

constexpr int ModuleSlotCount = 45;
constexpr int ModuleRecordSize = 28;
constexpr int ModuleNameCount = 100;

#pragma pack(push, 1)
struct ModuleRecord : RecordBytesAccess<ModuleRecord> {
    uint8_t configured;    // 1 configured (status table: present), 0 not
    uint8_t bus;           // 0 bus 1, 1 bus 2
    uint8_t busAddress;
    uint8_t tamperZone;    // index of the slot's tamper choice
    uint8_t inputCount;    // panel inputs the device covers
    uint8_t firstInput;    // 0-based
    uint8_t outputCount;
    uint8_t firstOutput;   // 0-based
    uint8_t version8;      // software version in tenths; slots 0-3: hardware version (the kind)
    uint8_t version9;      // hardware version in tenths; slots 0-3: software version
    uint8_t noLink;        // cleared by the defaults (status table: the panel does not reach it)
    uint8_t other11[16];   // scan and status flags; carried unchanged
    uint8_t kindBits;      // from the scan: bit 0 zone keypad, bit 1 seven-inch panel
};

struct ModuleConfigTable : RecordBytesAccess<ModuleConfigTable> {
    ModuleRecord slot[ModuleSlotCount];
};
#pragma pack(pop)

static_assert(sizeof(ModuleRecord) == ModuleRecordSize);
static_assert(offsetof(ModuleRecord, tamperZone) == 3);
static_assert(offsetof(ModuleRecord, firstInput) == 5);
static_assert(offsetof(ModuleRecord, firstOutput) == 7);
static_assert(offsetof(ModuleRecord, version8) == 8);
static_assert(offsetof(ModuleRecord, noLink) == 10);
static_assert(offsetof(ModuleRecord, kindBits) == 27);
static_assert(sizeof(ModuleConfigTable) == 1260);

// The fields of a slot that the modules page edits: the tamper choice (three choices on
// most modules, five on the radio hub and the NFC readers; one byte, one of them at a time).
namespace module_rows {
inline constexpr FieldRow tamperZone3 = NumberRow(KYR_FIELD(ModuleRecord, tamperZone), 0, 2, 0, "CAP_mod_tamper").shared();
inline constexpr FieldRow tamperZone5 =
    NumberRow(KYR_FIELD(ModuleRecord, tamperZone), 0, 4, 0, "CAP_mod_tamper").shared().withoutDefault();
inline constexpr FieldRow all[] = {tamperZone3, tamperZone5};
} // namespace module_rows

// The fixed slots.
namespace ModuleSlot {
constexpr int TouchPanel0 = 0;       // 0-3: touch panels, seven-inch panels or zone keypads
constexpr int OldRadio = 4;
constexpr int PowerSupply = 5;
constexpr int KeyfobReceiver = 6;
constexpr int PowerlineHub = 7;
constexpr int InputExpander0 = 8;    // 8-13
constexpr int OutputExpander0 = 14;  // 14-17
constexpr int AirSensor0 = 18;       // 18-25
constexpr int LightModule0 = 26;     // 26-27
constexpr int ShutterModule0 = 28;   // 28-31
constexpr int NfcReader0 = 32;       // 32-35
constexpr int RadioHub = 39;
constexpr int DoorPhone = 41;
constexpr int DustSensor = 43;
} // namespace ModuleSlot

// Byte 8 of slots 0-3 (the device's hardware version) tells the kind.
constexpr uint8_t ZoneKeypadVersion = 50;
constexpr uint8_t SevenInchPanelVersion = 90;

// Kinds of the devices in slots 0-3.
enum PanelKind : int32_t { TouchPanelKind = 0, SevenInchPanelKind = 1, ZoneKeypadKind = 2 };
using PanelKinds = std::array<int32_t, 4>;

enum class ModuleFamily {
    None, TouchPanel, ZoneKeypad, OldRadio, PowerSupply, KeyfobReceiver, PowerlineHub, InputExpander,
    OutputExpander, AirSensor, LightModule, ShutterModule, NfcReader, RadioHub, DoorPhone, DustSensor,
};

// The family of a slot; slots 0-3 are zone keypads when byte 8 says so.
ModuleFamily FamilyOfSlot(int slot, const ModuleConfigTable& table);
// The first slot of a family (slots 0-3 for touch panels and keypads alike); -1 for None.
int FirstSlotOfFamily(ModuleFamily family);
// The slot's place within its family (the address shown to the user is this plus 1).
int IndexInFamily(int slot);

// Number of the slot's tamper choices: 3 (zone 1, zone 2, no alarm), 5 for the radio hub
// and the NFC readers (zones 1-4, no alarm), 0 where the slot has none of its own here.
int TamperChoiceCount(int slot);
// The row of a slot's tamper choice (the five-choice row for the hub and the NFC readers).
const FieldRow& TamperRowOfSlot(int slot);

// The shown name of each slot. Entries 0-43 are indexed by slot; entries 50, 52, 54, 56
// name the zone keypads and 58, 60, 61, 63 the seven-inch panels of slots 0-3.
class ModuleNames {
public:
    // Fills the entries, taking the translated ones from the active language.
    void Build();
    // Empty for an entry without a name and for any index outside 0-99.
    QString at(int entry) const;
    QString operator[](int entry) const { return at(entry); }
    // The first entry whose text contains `name`; -1 when the name is empty or none does.
    int FindEntry(const QString& name) const;

private:
    std::array<QString, ModuleNameCount> entries_;
};

// The slot an entry configures; -1 for an entry that names no device.
int SlotOfEntry(int entry);
// The kind an entry gives its slot (slots 0-3 only); -1 for the others.
int PanelKindOfEntry(int entry);
// The entries of the three kinds that slots 0-3 can hold.
int ZoneKeypadEntry(int slot);
int SevenInchPanelEntry(int slot);

// The entry under which a configured slot is listed: in slots 0-3 the zone keypad or
// seven-inch entry when byte 8 says so, else the slot's own entry.
int ListEntryOfSlot(int slot, const ModuleConfigTable& table);
// Its text.
QString ModuleListName(int slot, const ModuleConfigTable& table, const ModuleNames& names);

// Lookups by name: the index within a family, or -1; a pattern counts when the name
// contains it, patterns tried in order. The keypad and touch-panel lookups also set the
// slot's kind.
int ModuleAddressFromName(const QString& name);
int InputExpanderIndex(const QString& name);
int OutputExpanderIndex(const QString& name);
int AirSensorIndex(const QString& name);
int ShutterModuleIndex(const QString& name);
int LightModuleIndex(const QString& name);
int NfcReaderIndex(const QString& name);
int ZoneKeypadIndex(const QString& name, PanelKinds* kinds = nullptr);
int TouchPanelIndex(const QString& name, PanelKinds* kinds = nullptr);

// Marks the slot of an entry configured on a bus: keypads and seven-inch panels set their
// kind and byte 8; the radio hub and the older radio module get their defaults when their
// slot was not configured. False for an entry that names no device.
bool ConfigureModuleSlot(ModuleConfigTable& table, PanelKinds& kinds, int entry, int bus);
// Clears byte 0 of a slot; the rest stays for a later add. False for a slot outside 0-44.
bool UnconfigureModuleSlot(ModuleConfigTable& table, int slot);

// The defaults of a new configuration (bus addresses, input and output ranges); bytes 0
// and 1 are never touched, so configured modules stay configured.
void ResetModuleTable(ModuleConfigTable& table);

// True when some configured slot covers inputs.
bool AnyModuleHasInputs(const ModuleConfigTable& table);

// "Centrala" for inputs 1-16 / outputs 1-8; else the name of the first configured slot
// covering the line, " I" or " O" and the line's number on that module; empty when none
// covers it. n is 0-based.
QString InputLocationText(int n, const ModuleConfigTable& table, const ModuleNames& names);
QString OutputLocationText(int n, const ModuleConfigTable& table, const ModuleNames& names);

// The write guards: false when the ranges of two configured slots with a non-zero count
// share an input (output), or one runs past input 64 (output 40) (image/module_map.h).
bool InputMapHasNoDuplicates(const ModuleConfigTable& table);
bool OutputMapHasNoDuplicates(const ModuleConfigTable& table);

// Runs both guards before a settings write: on a clash the error box and the mapping
// window of that kind (when there is one) and false.
bool ModuleMapsAllowWrite(const ModuleConfigTable& table, Feedback& feedback,
                          const std::function<void()>& openInputMapping,
                          const std::function<void()>& openOutputMapping);

} // namespace kyr
