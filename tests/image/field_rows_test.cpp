// Field rows of every record: each lies inside its record, its default within its range,
// no two rows name the same bits unless both say they share them; defaults are written
// from the rows and nothing else changes.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "image/comm_records.h"
#include "image/field_rows.h"
#include "image/input_records.h"
#include "image/monitoring_records.h"
#include "image/options_records.h"
#include "image/output_records.h"
#include "image/timer_records.h"

using namespace kyr;

namespace {

// Labels a row in failure messages by record, byte offset and first bit. A row may have no
// caption, and adding a null pointer to a std::string is undefined, so that case gets its own
// text.
std::string rowName(const RecordRows& r, const FieldRow& row) {
    return std::string(r.record) + " at " + std::to_string(row.field.offset) + " bit " + std::to_string(row.firstBit) +
           " (" + (row.captionKey ? row.captionKey : "no caption") + ")";
}

TEST(FieldRows, EveryRowLiesInsideItsRecordWithItsDefaultInRange) {
    // An empty list would let the loops below pass without checking anything, so the test stops
    // here, and likewise for a record without rows.
    ASSERT_FALSE(AllRecordRows().empty());
    for (const RecordRows& r : AllRecordRows()) {
        ASSERT_FALSE(r.rows.empty()) << r.record;
        for (const FieldRow& row : r.rows) {
            SCOPED_TRACE(rowName(r, row));
            EXPECT_GT(row.field.size, 0u);
            EXPECT_LE(row.field.offset + row.field.size, r.size);
            EXPECT_LE(row.minimum, row.maximum);
            EXPECT_GE(row.step, 1);
            // Text rows are left out because their maximum is a length, not a value. The other
            // kinds must fit the 64-bit integer that carries a row's value.
            if (row.kind != RowKind::Text) {
                EXPECT_GE(row.defaultValue, row.minimum);
                EXPECT_LE(row.defaultValue, row.maximum);
                EXPECT_LE(row.field.size, 8u);
            }
            if (row.isBits()) {
                EXPECT_GT(row.bitCount, 0);
                EXPECT_LE(std::size_t(row.firstBit + row.bitCount), row.field.size * 8);
                // The largest value must fit the bits: three bits allow at most 7, as 1 << 3 is 8.
                // From 63 bits on, the shift would no longer give a usable positive int64_t, so
                // wider rows are not compared.
                if (row.bitCount < 63) { EXPECT_LT(row.maximum, int64_t(1) << row.bitCount); }
            } else if (row.kind == RowKind::Unsigned && row.field.size < 8) {
                // A two-byte field must stay below 65536. Eight-byte fields are kept out of this
                // branch, since the shift by 64 would be undefined and a mask with its top bit set
                // is negative as int64_t.
                EXPECT_LT(row.maximum, int64_t(1) << (8 * row.field.size));
                EXPECT_GE(row.minimum, 0);
            } else if (row.kind == RowKind::Text) {
                // The length may equal the field size, so a text can fill its field with no room
                // for a terminator.
                EXPECT_LT(std::size_t(row.maximum), row.field.size + 1);
            }
        }
    }
}

TEST(FieldRows, NoTwoRowsOfARecordNameTheSameBitsUnlessShared) {
    for (const RecordRows& r : AllRecordRows()) {
        for (std::size_t i = 0; i < r.rows.size(); ++i) {
            for (std::size_t j = i + 1; j < r.rows.size(); ++j) {
                const FieldRow& a = r.rows[i];
                const FieldRow& b = r.rows[j];
                // Ranges run from the first bit up to, but not including, the end bit. Rows over
                // bits 0 to 8 and 8 to 16 only touch: 0 < 16 holds but 8 < 8 does not, so there is
                // no overlap.
                const bool overlap = a.firstRecordBit() < b.endRecordBit() && b.firstRecordBit() < a.endRecordBit();
                // A bits row inside a whole-field row of the same field, or two bits rows of
                // one bit set, are the same bits named twice.
                EXPECT_TRUE(!overlap || (a.sharesBits && b.sharesBits)) << rowName(r, a) << " and " << rowName(r, b);
            }
        }
    }
}

TEST(FieldRows, OnlyOneOfRowsSharingBitsWritesTheDefault) {
    for (const RecordRows& r : AllRecordRows()) {
        for (std::size_t i = 0; i < r.rows.size(); ++i)
            for (std::size_t j = i + 1; j < r.rows.size(); ++j) {
                const FieldRow& a = r.rows[i];
                const FieldRow& b = r.rows[j];
                // Compares rows that start at the same bit. If both wrote a default, the result
                // would depend on the order of the rows.
                if (a.sharesBits && b.sharesBits && a.firstRecordBit() == b.firstRecordBit()) {
                    EXPECT_FALSE(a.writesDefault && b.writesDefault) << rowName(r, a);
                }
            }
    }
}

TEST(FieldRows, DefaultsAreWrittenFromTheRowsAndReadBack) {
    for (const RecordRows& r : AllRecordRows()) {
        std::vector<uint8_t> bytes(r.size, 0);
        // All defaults are written before the first is read back, so a row that overwrites
        // another's bits is noticed.
        ApplyRowDefaults(r.rows, bytes);
        for (const FieldRow& row : r.rows)
            if (row.writesDefault) { EXPECT_EQ(ReadRow(row, bytes), row.defaultValue) << rowName(r, row); }
    }
}

TEST(FieldRows, DefaultsLeaveBytesNoRowNamesAlone) {
    for (const RecordRows& r : AllRecordRows()) {
        // 0xA5 mixes ones and zeros, so both a bit wrongly set and a bit wrongly cleared can show.
        // A buffer of zeros would hide the second.
        std::vector<uint8_t> bytes(r.size, 0xA5);
        std::vector<bool> named(r.size * 8, false);
        for (const FieldRow& row : r.rows)
            if (row.writesDefault)
                for (std::size_t bit = row.firstRecordBit(); bit < row.endRecordBit(); ++bit) named[bit] = true;
        ApplyRowDefaults(r.rows, bytes);
        for (std::size_t bit = 0; bit < named.size(); ++bit)
            if (!named[bit]) { EXPECT_EQ((bytes[bit / 8] >> (bit % 8)) & 1, (0xA5 >> (bit % 8)) & 1) << r.record << " bit " << bit; }
    }
}

TEST(FieldRows, BitsAreWrittenInPlaceAndSignedFieldsReadWithTheirSign) {
    std::vector<uint8_t> bytes(sizeof(OutputRecord), 0xFF);
    WriteRow(output_rows::thermostatMode, bytes, 2);
    // The mode takes the top three bits and the five below keep their ones: 0x1F | 0x40 is 0x5F.
    // Starting from 0xFF shows that old mode bits are cleared before the new ones go in.
    EXPECT_EQ(bytes[offsetof(OutputRecord, modes)], uint8_t(0x1F | (2 << 5)));
    EXPECT_EQ(ReadRow(output_rows::thermostatMode, bytes), 2);
    std::vector<uint8_t> options(sizeof(GeneralOptions), 0);
    WriteRow(general_option_rows::timeZone, options, -5);
    // In one byte -5 is 256 - 5 = 251, or 0xFB. Reading must extend the sign, or it would come
    // back as 251.
    EXPECT_EQ(options[offsetof(GeneralOptions, timeZone)], uint8_t(0xFB));
    EXPECT_EQ(ReadRow(general_option_rows::timeZone, options), -5);
    // The cast keeps the bit pattern though the number turns negative. The lowest byte is stored
    // first, so 0x01 lands at the start of the field and 0x80 in its eighth byte.
    WriteRow(general_option_rows::inputGroup2, options, int64_t(0x8000000000000001ull));
    EXPECT_EQ(options[offsetof(GeneralOptions, inputGroup2)], 0x01);
    EXPECT_EQ(options[offsetof(GeneralOptions, inputGroup2) + 7], 0x80);
}

// The defaults a new configuration had when they were written by offset.
TEST(FieldRows, GeneralOptionsDefaultsAreTheKnownBytes) {
    GeneralOptions o{};
    o.fill(0x55);
    o.fill(0);
    ApplyRowDefaults(general_option_rows::all, o);
    // The whole record is compared, so a default that appears in any byte not listed here fails
    // the test as well.
    std::vector<uint8_t> expected(sizeof(GeneralOptions), 0);
    expected[62] = 20;
    expected[79] = 3;
    expected[80] = 30;
    expected[82] = 1;
    expected[97] = 0xB2;
    expected[99] = 0x20;
    expected[100] = 0x88;
    expected[101] = 0x01;
    EXPECT_EQ(std::vector<uint8_t>(o.begin(), o.end()), expected);
}

TEST(FieldRows, ResetInputAndOutputGiveTheirKnownDefaults) {
    InputRecord in{};
    // The filler makes sure that the zeros and defaults checked below were written by the reset
    // and not left over from before.
    in.fill(0x77);
    ResetInput(4, in);
    EXPECT_EQ(uint16_t(in.sensitivity), 500);
    EXPECT_EQ(in.zones[0], 1);
    EXPECT_EQ(in.zones[1] | in.zones[2] | in.zones[3], 0);
    // The OR of the fields is 0 only when each of them is 0, so one check covers them all.
    EXPECT_EQ(in.kind | in.options | in.lockAfterAlarm | in.maxViolationTime | in.maxQuietTime | in.inputDelay, 0);
    OutputRecord out{};
    out.fill(0x77);
    ResetOutput(2, out);
    EXPECT_EQ(uint32_t(out.onTime), 360u);
    EXPECT_EQ(out.zones[0], 1);
    EXPECT_EQ(out.options | out.modes | out.timers | out.alarmDelay, 0u);
}

TEST(FieldRows, EveryRecordOfThePagesOnRowsIsWalked) {
    std::vector<std::string_view> names;
    for (const RecordRows& r : AllRecordRows()) names.push_back(r.record);
    // The tests above walk AllRecordRows, so a record dropped from that list would go unchecked
    // without any failure. Further records may be listed without being named here.
    for (std::string_view expected : {"InputRecord", "OutputRecord", "GeneralOptions", "WifiSettings", "ZoneRecord",
                                      "EmailSettings", "TestTransmissionSettings", "CommSettings",
                                      "SystemEventNotifications", "MonitoringConfig", "TimerRecord", "TimerEntry"})
        EXPECT_NE(std::find(names.begin(), names.end(), expected), names.end()) << expected;
}

// Timer 1's astronomical settings: signed words and a byte at the bytes the panel has them.
TEST(FieldRows, AstronomicalRowsReadTheCommunicationRecordsBytes) {
    CommSettings c{};
    c.fill(0);
    WriteRow(comm_rows::latitude, c, -52);
    WriteRow(comm_rows::longitude, c, 21);
    WriteRow(comm_rows::offShift, c, -60);
    WriteRow(comm_rows::sunReference, c, 1);
    WriteRow(comm_rows::onShift, c, 45);
    // Words are stored low byte first in two's complement: -52 is 0xFFCC, giving CC FF, and -60 is
    // 0xFFC4, giving C4 FF. The ten bytes run from offset 30 to the end of the record.
    const std::vector<uint8_t> expected = {0xCC, 0xFF, 21, 0, 0xC4, 0xFF, 1, 0, 45, 0};
    EXPECT_EQ(std::vector<uint8_t>(c.begin() + 30, c.end()), expected);
    // The struct member must agree with the row, as both name the same bytes.
    EXPECT_EQ(c.latitude, -52);
    EXPECT_EQ(ReadRow(comm_rows::offShift, c), -60);
}

// A 64-bit mask with every bit set is a default inside its range, and reads back whole.
TEST(FieldRows, AFullSixtyFourBitMaskIsInRange) {
    const FieldRow& alarms = monitoring_rows::inputMasks[InputEvent::Alarm];
    // Taken as a signed 64-bit number, a mask of all ones is -1, so a range starting at 0 would
    // shut it out.
    EXPECT_GE(alarms.defaultValue, alarms.minimum);
    EXPECT_LE(alarms.defaultValue, alarms.maximum);
    MonitoringConfig m{};
    m.fill(0);
    ApplyRowDefaults(monitoring_rows::all, m);
    EXPECT_EQ(m.inputMasks[InputEvent::Alarm], ~uint64_t(0));
    // The masks have a default per event, so filling the one for Alarm must leave the one for
    // AlarmEnd at zero.
    EXPECT_EQ(m.inputMasks[InputEvent::AlarmEnd], 0u);
    EXPECT_EQ(ReadRow(alarms, m), alarms.defaultValue);
}

} // namespace
