// The records of the keyfob receiver, the door phone and the NFC readers, their rows, the
// keyfob zone rule, the door phone presets and the argument blocks of commands 21 and 77.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include "image/module_tab_records.h"
#include "image/new_configuration.h"
#include "image/settings_records.h"

using namespace kyr;

namespace {
using Bytes = std::vector<uint8_t>;

// Checks the records behind the module tabs: their rows, the keyfob zone rule, the door phone
// presets, the resets and the argument blocks of two commands. bytesOf copies a record into a
// vector so that whole records can be compared, and rowsTouchOnlyTheirBits writes rows through
// WriteRow and looks for changes in bits that belong to other rows. The door phone and reader
// resets are also compared with those that work on SettingsRecords, so the two ways to the
// defaults cannot drift apart. Command blocks are compared with literal bytes.
template <typename Record>
Bytes bytesOf(const Record& r) {
    return Bytes(r.data(), r.data() + r.size());
}

// Each row written with a value of its range changes only the row's own bits.
void rowsTouchOnlyTheirBits(std::span<const FieldRow> rows, std::size_t size, const char* what) {
    // A fixed seed gives the same record bytes on each run, so a failing row can be reproduced.
    std::mt19937 random(17);
    for (const FieldRow& row : rows) {
        if (row.kind == RowKind::Text) continue;
        Bytes record(size);
        for (auto& b : record) b = uint8_t(random());
        const Bytes before = record;
        // The largest value the row allows, which is within its range by definition and can be
        // read back unchanged.
        const int64_t value = row.maximum;
        WriteRow(row, record, value);
        EXPECT_EQ(ReadRow(row, record), value) << what << " " << row.captionKey;
        for (std::size_t bit = 0; bit < size * 8; ++bit) {
            // Bits are numbered across the record from the lowest bit of byte 0, so bit 9 is bit 1
            // of byte 1. The end bit is exclusive.
            const bool inside = bit >= row.firstRecordBit() && bit < row.endRecordBit();
            if (inside) continue;
            const bool was = (before[bit / 8] >> (bit % 8)) & 1, now = (record[bit / 8] >> (bit % 8)) & 1;
            ASSERT_EQ(was, now) << what << " " << row.captionKey << " bit " << bit;
        }
        // Writing back what was read gives the bytes back.
        WriteRow(row, record, ReadRow(row, before));
        EXPECT_EQ(record, before) << what << " " << row.captionKey;
    }
}
} // namespace

TEST(ModuleTabRecords, RowsTouchOnlyTheirOwnBits) {
    rowsTouchOnlyTheirBits(keyfob_rows::all, sizeof(KeyfobButtonConfig), "keyfob button");
    rowsTouchOnlyTheirBits(keyfob_receiver_rows::all, sizeof(KeyfobReceiverConfig), "keyfob receiver");
    rowsTouchOnlyTheirBits(door_phone_rows::all, sizeof(DoorPhoneSettings), "door phone");
    rowsTouchOnlyTheirBits(nfc_rows::all, sizeof(NFCRecord), "NFC reader");
    // The records fit their sections.
    SettingsRecords r{};
    // The records are viewed as bytes of their sections, so a size that differs would shift or cut
    // the data when a section is read or written.
    EXPECT_EQ(sizeof(KeyfobReceiverConfig), r.keyfobReceiver.size());
    EXPECT_EQ(sizeof(DoorPhoneSettings), r.doorPhone.size());
    EXPECT_EQ(sizeof(NfcSection), r.nfcReaders.size());
}

TEST(ModuleTabRecords, KeyfobZoneRule) {
    struct Case {
        const char* what;
        int function, zones;
        bool functionChanged;
        int expected;
    };
    // Bit 0 is zone 1. Functions 1 and 2 work on a single zone: choosing one selects zone 1
    // whatever was ticked, a single ticked zone such as 0b0100 is then kept, and 0b0101 is reduced
    // to 0b0001. The other functions here take any set of zones.
    const Case cases[] = {
        {"toggle chosen: zone 1 alone", 1, 0b0110, true, 0b0001},
        {"night toggle chosen", 2, 0, true, 0b0001},
        {"toggle keeps one zone", 1, 0b0100, false, 0b0100},
        {"toggle with a second zone ticked", 2, 0b0101, false, 0b0001},
        {"no function takes any zones", 0, 0b1011, false, 0b1011},
        {"arm takes any zones", 3, 0b1111, true, 0b1111},
        {"panic takes any zones", 6, 0b0110, false, 0b0110},
    };
    for (const Case& c : cases) EXPECT_EQ(KeyfobZonesAfterChange(c.function, c.zones, c.functionChanged), c.expected) << c.what;
    // Function 2 with zones 1 and 3 read from a file: shown as read (the rule runs on changes only).
    const uint8_t fromFile = uint8_t(2 | (0b0101 << 4));
    EXPECT_EQ(KeyfobFunction(fromFile), 2);
    EXPECT_EQ(KeyfobZones(fromFile), 0b0101);
}

TEST(ModuleTabRecords, DoorPhonePresetsAndReset) {
    DoorPhoneSettings d{};
    d.fill(0xAB);
    ResetDoorPhoneSettings(d);
    EXPECT_EQ(d.dtmf[0], 0) << "no bolt code after a reset";
    EXPECT_EQ(d.maker, 0);
    EXPECT_EQ(d.impedance, 2);
    EXPECT_EQ(d.echoLevel, 98);
    EXPECT_EQ(d.earphoneGain, 50);
    EXPECT_EQ(d.microphoneGain, 8);
    // The same bytes as the reset of a new configuration.
    SettingsRecords r{};
    // The filler differs from the 0xAB above, so a byte that either reset failed to write would
    // make the two records differ.
    r.doorPhone.fill(0x11);
    ResetDoorPhoneRecord(r);
    EXPECT_EQ(bytesOf(d), Bytes(r.doorPhone.begin(), r.doorPhone.end()));

    ASSERT_TRUE(ApplyDoorPhonePreset(8, d));
    EXPECT_EQ(DoorPhonePresets[8].maker, std::string("PROCOMM analogowy"));
    EXPECT_EQ(d.impedance, 2);
    EXPECT_EQ(d.echoLevel, 246);
    EXPECT_EQ(d.earphoneGain, 20);
    EXPECT_EQ(d.microphoneGain, 5);
    ASSERT_TRUE(ApplyDoorPhonePreset(1, d));
    EXPECT_EQ(d.impedance, 1);
    EXPECT_EQ(d.echoLevel, 35);
    EXPECT_EQ(d.earphoneGain, 70);
    const Bytes before = bytesOf(d);
    // An index outside the preset list returns false and leaves the record as the last valid
    // preset set it.
    EXPECT_FALSE(ApplyDoorPhonePreset(10, d));
    EXPECT_FALSE(ApplyDoorPhonePreset(-1, d));
    EXPECT_EQ(bytesOf(d), before);
}

TEST(ModuleTabRecords, NfcReset) {
    NfcSection n{};
    n.fill(0xFF);
    ResetNfcSection(n);
    // Zone masks by reader: the third reader serves zones 1 and 2 together, and the fourth serves
    // zone 3.
    const int zones[] = {0b0001, 0b0010, 0b0011, 0b0100};
    for (int i = 0; i < NfcReaderCount; ++i) {
        const NFCRecord& r = n.reader[i];
        EXPECT_EQ(ReadRow(nfc_rows::zones, r), zones[i]) << i;
        EXPECT_EQ(ReadRow(nfc_rows::relayMode, r), 1) << i;
        EXPECT_EQ(ReadRow(nfc_rows::relayTime, r), 2) << i;
        EXPECT_EQ(ReadRow(nfc_rows::output, r), 7 + i) << i;
        EXPECT_EQ(ReadRow(nfc_rows::housingTamper, r), 1) << i;
        EXPECT_EQ(ReadRow(nfc_rows::buzzer, r), 1) << i;
        EXPECT_EQ(ReadRow(nfc_rows::arming, r), 0) << i;
        EXPECT_EQ(r.unused6, 0);
    }
    SettingsRecords records{};
    ResetNfcReaderRecords(records);
    EXPECT_EQ(bytesOf(n), Bytes(records.nfcReaders.begin(), records.nfcReaders.end()));
}

TEST(ModuleTabRecords, CommandArgumentBlocks) {
    const KeyfobArgs learn = KeyfobLearnArgs();
    EXPECT_EQ(Bytes(learn.begin(), learn.end()), (Bytes{1, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    KeyfobArgs a{};
    a.fill(0xEE);
    // Keyfobs are numbered 1-40 by the caller and 0-39 in the block, so 40 becomes 39; 0 and 41
    // are refused.
    ASSERT_TRUE(KeyfobDeleteArgs(40, a));
    EXPECT_EQ(Bytes(a.begin(), a.end()), (Bytes{2, 39, 0, 0, 0, 0, 0, 0, 0, 0})) << "zeroed before it is filled";
    EXPECT_FALSE(KeyfobDeleteArgs(0, a));
    EXPECT_FALSE(KeyfobDeleteArgs(41, a));
    EXPECT_EQ(KeyfobDeleteAllArgs()[0], 3);
    // After the command byte come four pairs. The first number is stored plus one; the second is
    // held to 1-40, so 300 becomes 40 and 0 becomes 1, while 255 passes unchanged.
    const KeyfobArgs outputs = KeyfobOutputsArgs({{{0, 255}, {1, 40}, {2, 300}, {3, 0}}});
    EXPECT_EQ(Bytes(outputs.begin(), outputs.end()), (Bytes{4, 1, 255, 2, 40, 3, 40, 4, 1, 0}));

    IoArgs io{};
    // Node numbers go into the block as given, without the minus one used for keyfobs. Besides the
    // nodes 1-8 the value 255 is accepted, while 0 and 9 are refused.
    ASSERT_TRUE(IoDeleteArgs(3, io));
    EXPECT_EQ(io[0], 0xF5);
    EXPECT_EQ(io[1], 3);
    ASSERT_TRUE(IoDeleteArgs(255, io));
    EXPECT_EQ(io[1], 0xFF);
    EXPECT_FALSE(IoDeleteArgs(9, io));
    EXPECT_FALSE(IoDeleteArgs(0, io));
    EXPECT_EQ(IoLearnArgs(true)[1], 1);
    EXPECT_EQ(IoLearnArgs(false)[0], 0xF4);
    EXPECT_EQ(IoLearnArgs(false)[1], 0);
    // The flag of node n is at byte 1 + 4 * (n - 1), so node 8 is at byte 29 of the 32, and the
    // bytes between flags stay 0.
    const IoArgs settings = IoSettingsArgs({true, false, false, true, false, false, false, true});
    Bytes expected(32, 0);
    expected[0] = 0xF3;
    expected[1] = 1;        // node 1
    expected[1 + 12] = 1;   // node 4
    expected[1 + 28] = 1;   // node 8
    EXPECT_EQ(Bytes(settings.begin(), settings.end()), expected);
}
