/*
 * Builds default settings for the keyfob receiver, door phone and NFC readers, and packs the
 * argument blocks of the keyfob and I/O commands. Each block starts zeroed, so bytes that are not
 * set stay 0. Functions that take a keyfob, node or maker number check it first and return false
 * with the caller's data untouched.
 */
#include "image/module_tab_records.h"

#include <algorithm>

namespace kyr {

int KeyfobFunction(uint8_t functionZones) { return functionZones & 0x0F; }
int KeyfobZones(uint8_t functionZones) { return functionZones >> 4; }

bool KeyfobFunctionTogglesOneZone(int function) { return function == 1 || function == 2; }

int KeyfobZonesAfterChange(int function, int zones, bool functionChanged) {
    if (!KeyfobFunctionTogglesOneZone(function)) return zones & 0x0F;
    if (functionChanged) return 1;
    // A toggle with more than one zone ticked goes back to zone 1 alone.
    const int z = zones & 0x0F;
    // z & (z - 1) clears the lowest set bit, so a non-zero result means two or more zones: 6 & 5 =
    // 4 gives zone 1, while 4 & 3 = 0 keeps zone 3. An empty mask stays empty.
    return (z & (z - 1)) != 0 ? 1 : z;
}

void ResetKeyfobReceiverConfig(KeyfobReceiverConfig& r) { r.fill(0); }

KeyfobArgs KeyfobLearnArgs() {
    KeyfobArgs a{};
    a[0] = KeyfobLearn;
    return a;
}

bool KeyfobDeleteArgs(int keyfob, KeyfobArgs& out) {
    if (keyfob < 1 || keyfob > 40) return false;
    out = KeyfobArgs{};
    out[0] = KeyfobDeleteOne;
    // Keyfobs are numbered from 0 in the block: keyfob 40 is stored as 39.
    out[1] = uint8_t(keyfob - 1);
    return true;
}

KeyfobArgs KeyfobDeleteAllArgs() {
    KeyfobArgs a{};
    a[0] = KeyfobDeleteAll;
    return a;
}

KeyfobArgs KeyfobOutputsArgs(const std::array<KeyfobOutput, 4>& outputs) {
    KeyfobArgs a{};
    a[0] = KeyfobWriteOutputs;
    for (size_t k = 0; k < outputs.size(); ++k) {
        // Each output takes two bytes after the sub-command, so output 4 (k = 3) fills bytes 7 and
        // 8. The mode is clamped before the shift to 1-4.
        a[1 + 2 * k] = uint8_t(std::clamp(outputs[k].mode, 0, 3) + 1);
        a[2 + 2 * k] = uint8_t(std::clamp(outputs[k].seconds, 1, k == 0 ? 255 : 40));
    }
    return a;
}

const std::array<DoorPhonePreset, DoorPhoneMakerCount> DoorPhonePresets = {{
    {"Vidos", 2, 98, 50, 8},
    {"Commax", 1, 35, 70, 8},
    {"Abaxo", 1, 41, 50, 7},
    {"Leelen", 2, 102, 50, 6},
    {"Kenwei", 2, 42, 30, 7},
    {"PROCOMM cyfrowy", 2, 48, 60, 6},
    {"Competition", 1, 80, 50, 9},
    {"Eura", 2, 30, 25, 7},
    {"PROCOMM analogowy", 2, 246, 20, 5},
    {"Kenwei nowa seria", 2, 158, 45, 7},
}};

bool ApplyDoorPhonePreset(int maker, DoorPhoneSettings& r) {
    if (maker < 0 || maker >= DoorPhoneMakerCount) return false;
    const DoorPhonePreset& p = DoorPhonePresets[size_t(maker)];
    // The maker byte itself is not written here; a caller that changes the maker must store it
    // too.
    r.impedance = p.impedance;
    r.echoLevel = p.echoLevel;
    r.earphoneGain = p.earphoneGain;
    r.microphoneGain = p.microphoneGain;
    return true;
}

void ResetDoorPhoneSettings(DoorPhoneSettings& r) {
    r.fill(0);
    // Must follow the fill, which would wipe the preset. The zeroed maker byte already matches
    // index 0.
    ApplyDoorPhonePreset(0, r);
}

void ResetNfcSection(NfcSection& r) {
    r.fill(0);
    for (int i = 0; i < NfcReaderCount; ++i) {
        NFCRecord& n = r.reader[i];
        n.zonesArming = uint8_t(i + 1);
        n.relayTime = 2;
        n.output = uint8_t(7 + i);
        n.relay = uint8_t(1 | (1 << NfcOption::HousingTamper));
        n.options = uint8_t(1 << NfcOption::Buzzer);
    }
}

bool IoDeleteArgs(int node, IoArgs& out) {
    if ((node < 1 || node > PlcNodeCount) && node != 255) return false;
    out = IoArgs{};
    out[0] = 0xF5;
    out[1] = uint8_t(node);
    return true;
}

IoArgs IoLearnArgs(bool switchOn) {
    IoArgs a{};
    a[0] = 0xF4;
    a[1] = switchOn ? 1 : 0;
    return a;
}

IoArgs IoSettingsArgs(const std::array<bool, PlcNodeCount>& localControl) {
    // Eight node records of 4 bytes; the block carries their first 31 bytes.
    std::array<uint8_t, 4 * PlcNodeCount> nodes{};
    for (int n = 0; n < PlcNodeCount; ++n) nodes[size_t(4 * n)] = localControl[size_t(n)] ? 1 : 0;
    IoArgs a{};
    a[0] = 0xF3;
    // One byte of the 32 holds the sub-command, leaving 31. The dropped byte is the last of node
    // 8's record and is 0; that node's flag, at offset 28, lands in byte 29.
    std::copy_n(nodes.begin(), 31, a.begin() + 1);
    return a;
}

} // namespace kyr
