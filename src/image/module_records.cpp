/*
 * Translates between slot numbers, name-table entries, shown names and device families, and edits
 * the module table itself. Slots 0-3 can hold three kinds of panel, so they have extra entry
 * numbers, and byte 8 of the record decides which entry lists the slot. A choice made by entry
 * passes through SlotOfEntry and PanelKindOfEntry into ConfigureModuleSlot; ListEntryOfSlot leads
 * back from the table to an entry and its name. ModuleNames returns empty texts until Build has
 * run. Before a settings write, ModuleMapsAllowWrite puts the range checks declared in
 * module_map.h in front of the user.
 */
#include "image/module_records.h"


#include "image/feedback.h"
#include "image/module_map.h"
#include "image/texts.h"

namespace kyr {

namespace {

// Both arrays are indexed by slot 0-3. Their values lie past the last slot number (44), so an
// entry number alone tells a keypad or seven-inch panel from a plain slot entry, without a look at
// the table.
constexpr int KeypadEntries[4] = {50, 52, 54, 56};
constexpr int SevenInchEntries[4] = {58, 60, 61, 63};

bool validSlot(int slot) { return slot >= 0 && slot < ModuleSlotCount; }

// "<prefix>1" .. "<prefix><count>": the index of the first pattern the name contains.
int indexByPattern(const QString& name, const QString& prefix, int count) {
    if (name.isEmpty()) return -1;
    // The names count from 1 and the result from 0, so "KM-I8-ZN:3" gives 2. The match is on a
    // part of the name, which lets "Czytnik KM-NFC-ZN:2" be found by its tail. Keep the count
    // below 10: a name ending in ":10" would already match the pattern ending in ":1".
    for (int k = 0; k < count; ++k)
        if (name.contains(prefix + QString::number(k + 1))) return k;
    return -1;
}

} // namespace

// The slot is checked before the table is indexed, so a bad number gives None. In slots 0-3 only
// ZoneKeypadVersion makes a difference; a seven-inch panel comes out as TouchPanel. Numbers that
// are neither a fixed slot nor in a range, such as 36 or 44, end as None.
ModuleFamily FamilyOfSlot(int slot, const ModuleConfigTable& table) {
    using F = ModuleFamily;
    if (!validSlot(slot)) return F::None;
    if (slot <= 3) return table.slot[slot].version8 == ZoneKeypadVersion ? F::ZoneKeypad : F::TouchPanel;
    switch (slot) {
    case ModuleSlot::OldRadio: return F::OldRadio;
    case ModuleSlot::PowerSupply: return F::PowerSupply;
    case ModuleSlot::KeyfobReceiver: return F::KeyfobReceiver;
    case ModuleSlot::PowerlineHub: return F::PowerlineHub;
    case ModuleSlot::RadioHub: return F::RadioHub;
    case ModuleSlot::DoorPhone: return F::DoorPhone;
    case ModuleSlot::DustSensor: return F::DustSensor;
    default: break;
    }
    if (slot >= 8 && slot <= 13) return F::InputExpander;
    if (slot >= 14 && slot <= 17) return F::OutputExpander;
    if (slot >= 18 && slot <= 25) return F::AirSensor;
    if (slot >= 26 && slot <= 27) return F::LightModule;
    if (slot >= 28 && slot <= 31) return F::ShutterModule;
    if (slot >= 32 && slot <= 35) return F::NfcReader;
    return F::None;
}

int FirstSlotOfFamily(ModuleFamily family) {
    using F = ModuleFamily;
    switch (family) {
    case F::TouchPanel:
    case F::ZoneKeypad: return ModuleSlot::TouchPanel0;
    case F::OldRadio: return ModuleSlot::OldRadio;
    case F::PowerSupply: return ModuleSlot::PowerSupply;
    case F::KeyfobReceiver: return ModuleSlot::KeyfobReceiver;
    case F::PowerlineHub: return ModuleSlot::PowerlineHub;
    case F::InputExpander: return ModuleSlot::InputExpander0;
    case F::OutputExpander: return ModuleSlot::OutputExpander0;
    case F::AirSensor: return ModuleSlot::AirSensor0;
    case F::LightModule: return ModuleSlot::LightModule0;
    case F::ShutterModule: return ModuleSlot::ShutterModule0;
    case F::NfcReader: return ModuleSlot::NfcReader0;
    case F::RadioHub: return ModuleSlot::RadioHub;
    case F::DoorPhone: return ModuleSlot::DoorPhone;
    case F::DustSensor: return ModuleSlot::DustSensor;
    case F::None: break;
    }
    return -1;
}

int IndexInFamily(int slot) {
    // An empty table is enough here: it makes slots 0-3 touch panels, and keypads have the same
    // first slot, so the index is the same for both. Slot 20 is an air sensor, the family starts
    // at 18, and the result is 2.
    static const ModuleConfigTable none{};
    const int first = FirstSlotOfFamily(FamilyOfSlot(slot, none));
    return first < 0 ? -1 : slot - first;
}

int TamperChoiceCount(int slot) {
    if (slot == ModuleSlot::RadioHub || (slot >= 32 && slot <= 35)) return 5;
    if (slot == ModuleSlot::OldRadio || slot == ModuleSlot::PowerSupply || slot == ModuleSlot::KeyfobReceiver) return 3;
    if (slot >= 8 && slot <= 17) return 3;
    return 0;
}

// Slots without a tamper choice also get the three-choice row, since a reference must be returned.
// Ask TamperChoiceCount first when a count of 0 matters.
const FieldRow& TamperRowOfSlot(int slot) {
    return TamperChoiceCount(slot) == 5 ? module_rows::tamperZone5 : module_rows::tamperZone3;
}

// ---------------------------------------------------------------------------------------

void ModuleNames::Build() {
    // Clears all entries first, so a second Build after a language change leaves no old text
    // behind and the gaps stay empty.
    entries_.fill(QString());
    const char* touchPanels[4] = {"IDS_452", "IDS_454", "IDS_455", "IDS_459"};
    for (int k = 0; k < 4; ++k) entries_[size_t(k)] = Tr(QString::fromLatin1(touchPanels[k]));
    entries_[4] = Tr(QStringLiteral("IDS_463"));
    entries_[5] = Tr(QStringLiteral("IDS_464"));
    entries_[6] = Tr(QStringLiteral("IDS_467"));
    entries_[7] = QStringLiteral("HUB PWL");
    for (int k = 0; k < 6; ++k) entries_[size_t(8 + k)] = QStringLiteral("KM-I8-ZN:%1").arg(k + 1);
    for (int k = 0; k < 4; ++k) entries_[size_t(14 + k)] = QStringLiteral("KM-O8x-ZN:%1").arg(k + 1);
    for (int k = 0; k < 8; ++k) entries_[size_t(18 + k)] = QStringLiteral("AIR-SENSOR:%1").arg(k + 1);
    for (int k = 0; k < 2; ++k) entries_[size_t(26 + k)] = QStringLiteral("KM-LIGHT16-ZN:%1").arg(k + 1);
    for (int k = 0; k < 4; ++k) entries_[size_t(28 + k)] = QStringLiteral("KM-VRB8-ZN:%1").arg(k + 1);
    for (int k = 0; k < 4; ++k) entries_[size_t(32 + k)] = QStringLiteral("Czytnik KM-NFC-ZN:%1").arg(k + 1);
    entries_[39] = QStringLiteral("QHm-ORU");
    entries_[41] = Tr(QStringLiteral("IDS_473"));
    entries_[43] = QStringLiteral("Dust sensor");
    // Adds the other two names a panel slot can have. Slot 2, for example, gets entry 54 with
    // "KBZ:3" and entry 61 with "QVD7:3", beside its touch panel name in entry 2.
    for (int k = 0; k < 4; ++k) {
        entries_[size_t(KeypadEntries[k])] = QStringLiteral("Klawiatura strefowa KBZ:%1").arg(k + 1);
        entries_[size_t(SevenInchEntries[k])] = QStringLiteral("Panel dotykowy QVD7:%1").arg(k + 1);
    }
}

QString ModuleNames::at(int entry) const {
    return entry >= 0 && entry < ModuleNameCount ? entries_[size_t(entry)] : QString();
}

int ModuleNames::FindEntry(const QString& name) const {
    // Without this test an empty name would match entry 0, because every string contains the empty
    // one.
    if (name.isEmpty()) return -1;
    for (int k = 0; k < ModuleNameCount; ++k)
        if (entries_[size_t(k)].contains(name)) return k;
    return -1;
}

int SlotOfEntry(int entry) {
    // The keypad and seven-inch entries must be looked up before the range test below, which would
    // reject them as being past the last slot.
    for (int k = 0; k < 4; ++k)
        if (entry == KeypadEntries[k] || entry == SevenInchEntries[k]) return k;
    if (entry < 0 || entry >= ModuleSlotCount) return -1;
    switch (entry) {
    // These numbers lie inside the table but stand for no device, so they cannot be configured.
    case 36: case 37: case 38: case 40: case 42: case 44: return -1;
    default: return entry;
    }
}

int PanelKindOfEntry(int entry) {
    for (int k = 0; k < 4; ++k) {
        if (entry == KeypadEntries[k]) return ZoneKeypadKind;
        if (entry == SevenInchEntries[k]) return SevenInchPanelKind;
    }
    return entry >= 0 && entry <= 3 ? TouchPanelKind : -1;
}

int ZoneKeypadEntry(int slot) { return slot >= 0 && slot < 4 ? KeypadEntries[slot] : -1; }
int SevenInchPanelEntry(int slot) { return slot >= 0 && slot < 4 ? SevenInchEntries[slot] : -1; }

// The way back from SlotOfEntry: slot 1 gives entry 52 with byte 8 at 50, entry 60 with byte 8 at
// 90, and entry 1 otherwise. Each of the three leads to slot 1 again.
int ListEntryOfSlot(int slot, const ModuleConfigTable& table) {
    if (!validSlot(slot)) return -1;
    if (slot <= 3) {
        if (table.slot[slot].version8 == ZoneKeypadVersion) return KeypadEntries[slot];
        if (table.slot[slot].version8 == SevenInchPanelVersion) return SevenInchEntries[slot];
    }
    return slot;
}

QString ModuleListName(int slot, const ModuleConfigTable& table, const ModuleNames& names) {
    return names.at(ListEntryOfSlot(slot, table));
}

// ---------------------------------------------------------------------------------------

int ModuleAddressFromName(const QString& name) {
    // Here the name must end with the pattern, and the result is the number itself, 1 to 4, with 0
    // for no match. The index lookups below count from 0 and return -1 instead.
    for (const char* prefix : {"KBZ:", "QVD4:", "QVD7:"})
        for (int k = 1; k <= 4; ++k)
            if (name.endsWith(QString::fromLatin1(prefix) + QString::number(k))) return k;
    return 0;
}

int InputExpanderIndex(const QString& name) { return indexByPattern(name, QStringLiteral("KM-I8-ZN:"), 6); }
int OutputExpanderIndex(const QString& name) { return indexByPattern(name, QStringLiteral("KM-O8x-ZN:"), 6); }
int AirSensorIndex(const QString& name) { return indexByPattern(name, QStringLiteral("AIR-SENSOR:"), 8); }
int ShutterModuleIndex(const QString& name) { return indexByPattern(name, QStringLiteral("KM-VRB8-ZN:"), 4); }
int LightModuleIndex(const QString& name) { return indexByPattern(name, QStringLiteral("KM-LIGHT16-ZN:"), 2); }
int NfcReaderIndex(const QString& name) { return indexByPattern(name, QStringLiteral("KM-NFC-ZN:"), 4); }

int ZoneKeypadIndex(const QString& name, PanelKinds* kinds) {
    const int n = indexByPattern(name, QStringLiteral("KBZ:"), 4);
    // A failed lookup leaves the kinds untouched, and callers that only want the index may pass
    // null.
    if (n >= 0 && kinds) (*kinds)[size_t(n)] = ZoneKeypadKind;
    return n;
}

int TouchPanelIndex(const QString& name, PanelKinds* kinds) {
    int n = indexByPattern(name, QStringLiteral("QVD4:"), 4);
    if (n < 0) n = indexByPattern(name, QStringLiteral("QVD7:"), 4);
    // The index does not say which of the two patterns matched, so the name is tested again to
    // choose the kind.
    if (n >= 0 && kinds)
        (*kinds)[size_t(n)] = name.contains(QStringLiteral("QVD7")) ? SevenInchPanelKind : TouchPanelKind;
    return n;
}

// ---------------------------------------------------------------------------------------

bool ConfigureModuleSlot(ModuleConfigTable& table, PanelKinds& kinds, int entry, int bus) {
    const int slot = SlotOfEntry(entry);
    if (slot < 0) return false;
    ModuleRecord& m = table.slot[slot];
    // A panel kind is returned only for entries that belong to slots 0-3, which keeps the index
    // into the four kinds in range. Other entries fall to the default and leave kinds and byte 8
    // alone.
    switch (PanelKindOfEntry(entry)) {
    case ZoneKeypadKind:
        kinds[size_t(slot)] = ZoneKeypadKind;
        m.version8 = ZoneKeypadVersion;
        break;
    case SevenInchPanelKind:
        kinds[size_t(slot)] = SevenInchPanelKind;
        m.version8 = SevenInchPanelVersion;
        break;
    case TouchPanelKind:
        kinds[size_t(slot)] = TouchPanelKind;
        // A version read from a touch panel stays (clearing it would throw away what the bus
        // scan read); only a byte that names another kind goes, since the next fill of the
        // lists would show the slot as a keypad or a seven-inch panel again.
        if (m.version8 == ZoneKeypadVersion || m.version8 == SevenInchPanelVersion) m.version8 = 0;
        break;
    default: break;
    }
    // Must run before configured is set below. Adding a radio module that is already configured
    // changes only its bus and keeps edited ranges; a new radio hub gets inputs 24-55 and outputs
    // 16-31, counted from 0.
    if (m.configured == 0) {
        if (slot == ModuleSlot::RadioHub) {
            m.busAddress = 0xA0;
            m.inputCount = 32;
            m.firstInput = 24;
            m.outputCount = 16;
            m.firstOutput = 16;
            m.noLink = 0;
        } else if (slot == ModuleSlot::OldRadio) {
            m.busAddress = 0xE0;
            m.inputCount = 16;
            m.firstInput = 24;
            m.outputCount = 16;
            m.firstOutput = 16;
            m.noLink = 0;
        }
    }
    m.configured = 1;
    m.bus = uint8_t(bus);
    return true;
}

bool UnconfigureModuleSlot(ModuleConfigTable& table, int slot) {
    if (!validSlot(slot)) return false;
    table.slot[slot].configured = 0;
    return true;
}

void ResetModuleTable(ModuleConfigTable& table) {
    // A negative argument leaves that field as it is, while 0 is written as a real value. A count
    // of 0 therefore takes a module's lines away, and keep preserves them.
    auto set = [&table](int slot, int address, int inCount, int firstIn, int outCount, int firstOut) {
        ModuleRecord& m = table.slot[slot];
        if (address >= 0) m.busAddress = uint8_t(address);
        if (inCount >= 0) m.inputCount = uint8_t(inCount);
        if (firstIn >= 0) m.firstInput = uint8_t(firstIn);
        if (outCount >= 0) m.outputCount = uint8_t(outCount);
        if (firstOut >= 0) m.firstOutput = uint8_t(firstOut);
    };
    constexpr int keep = -1;
    // Each panel gets two inputs following those of the one before: slot 0 has 24 and 25, slot 3
    // has 30 and 31. The addresses run from 0xAB to 0xAE.
    for (int k = 0; k < 4; ++k) set(k, 0xAB + k, 2, 24 + 2 * k, 0, keep);
    set(ModuleSlot::OldRadio, 0xE0, 16, 24, 16, 16);
    set(ModuleSlot::PowerSupply, 0xCC, keep, keep, keep, keep);
    set(ModuleSlot::KeyfobReceiver, 0xEE, keep, keep, 0, keep);
    set(ModuleSlot::PowerlineHub, 0xB0, 8, 56, 8, 32);
    const int inputExpanderAddress[6] = {0x31, 0x34, 0x36, 0x3A, 0x3C, 0x3E};
    // Blocks of eight from input 16, just after the panel's own; the sixth starts at 56 and ends
    // at 63, the last input counted from 0.
    for (int k = 0; k < 6; ++k) set(8 + k, inputExpanderAddress[k], 8, 16 + 8 * k, 0, keep);
    const int outputExpanderAddress[4] = {0x21, 0x24, 0x26, 0x28};
    // Blocks of eight from output 8; the fourth covers 32 to 39 and so ends exactly at the output
    // limit.
    for (int k = 0; k < 4; ++k) set(14 + k, outputExpanderAddress[k], 0, keep, 8, 8 + 8 * k);
    // The first six sensors have both counts set to 0; the last two get only an address and keep
    // their counts.
    for (int k = 0; k < 8; ++k) set(18 + k, 0x50 + 2 * k, k < 6 ? 0 : keep, keep, k < 6 ? 0 : keep, keep);
    set(26, 0x70, 16, 24, 16, 8);
    set(27, 0x72, 16, 40, 16, 24);
    for (int k = 0; k < 4; ++k) set(32 + k, 0x90 + 2 * k, 0, keep, 0, keep);
    set(ModuleSlot::RadioHub, 0xA0, 32, 24, 16, 16);

    for (int slot : {0, 1, 2, 3, 4, 5, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 26, 27, 39, 18, 19, 20, 21, 22, 23, 32, 33, 34, 35})
        table.slot[slot].noLink = 0;
}

bool AnyModuleHasInputs(const ModuleConfigTable& table) {
    for (const ModuleRecord& m : table.slot)
        if (m.configured == 1 && m.inputCount > 0) return true;
    return false;
}

namespace {

QString locationText(int n, bool inputs, const ModuleConfigTable& table, const ModuleNames& names) {
    if (n < 0) return {};
    // The panel's own lines are answered before the modules are searched, so a module whose range
    // reaches below input 16 or output 8 is not named for those lines.
    if (n < (inputs ? 16 : 8)) return Tr(QStringLiteral("IDS_477"));
    for (int slot = 0; slot < ModuleSlotCount; ++slot) {
        const ModuleRecord& m = table.slot[slot];
        if (m.configured != 1) continue;
        const int first = inputs ? m.firstInput : m.firstOutput;
        const int count = inputs ? m.inputCount : m.outputCount;
        // With a first input of 24 and a count of 8, n = 26 gives " I3". A count of 0 matches
        // nothing, and where ranges overlap the lowest slot wins.
        if (first <= n && n < first + count)
            return ModuleListName(slot, table, names) + (inputs ? QStringLiteral(" I") : QStringLiteral(" O")) +
                   QString::number(n - first + 1);
    }
    return {};
}

} // namespace

QString InputLocationText(int n, const ModuleConfigTable& table, const ModuleNames& names) {
    return locationText(n, true, table, names);
}

QString OutputLocationText(int n, const ModuleConfigTable& table, const ModuleNames& names) {
    return locationText(n, false, table, names);
}

bool InputMapHasNoDuplicates(const ModuleConfigTable& table) { return ModuleRangesAreSound(table, MapKind::Inputs); }
bool OutputMapHasNoDuplicates(const ModuleConfigTable& table) { return ModuleRangesAreSound(table, MapKind::Outputs); }

bool ModuleMapsAllowWrite(const ModuleConfigTable& table, Feedback& feedback,
                          const std::function<void()>& openInputMapping,
                          const std::function<void()>& openOutputMapping) {
    // Inputs are checked first and a failure returns at once, so the user sees one error box and
    // one mapping window at a time, even when both maps clash. The callbacks are tested because
    // calling an empty std::function throws.
    if (!InputMapHasNoDuplicates(table)) {
        feedback.captionedErrorBox(QStringLiteral("Error"), Tr(QStringLiteral("IDS_9096")));
        if (openInputMapping) openInputMapping();
        return false;
    }
    if (!OutputMapHasNoDuplicates(table)) {
        feedback.captionedErrorBox(QStringLiteral("Error"), Tr(QStringLiteral("IDS_9097")));
        if (openOutputMapping) openOutputMapping();
        return false;
    }
    return true;
}

} // namespace kyr
