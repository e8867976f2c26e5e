// The radio hub's answers: record parsing, whole answers from a request or a poll, the
// settings answer, serial numbers, events, faults and signal texts.
#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

#include "image/texts.h"
#include "protocol/hub_status.h"

using namespace kyr;

namespace {

using Bytes = std::vector<uint8_t>;

// Joins byte lists in order, so that the tests can build an answer record by record.
Bytes Cat(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

// An answer of `kind` whose length byte is the payload's size.
Bytes Answer(char kind, const Bytes& payload) {
    // The length is cast to one byte, so a payload must stay at or below 255 bytes for the length
    // byte to be true.
    Bytes a{uint8_t(kind), uint8_t(payload.size())};
    a.insert(a.end(), payload.begin(), payload.end());
    return a;
}

// Type 6 with length 9: flags, two fixed bytes, the event code, four data bytes and a closing
// zero. `data` must keep four bytes, or the length byte no longer fits.
Bytes StateRecord(uint8_t flags, uint8_t event, Bytes data = {0, 0, 0, 0}) {
    return Cat({{6, 9, flags, 125, uint8_t(-90), event}, data, {0}});
}

// The text table is one object shared by the whole process. The language is therefore set before
// each test and put back after it, so a test that switches to English does not affect the next.
class HubTexts : public ::testing::Test {
protected:
    void SetUp() override {
        // The static makes the file load once, at the first test, and keeps the result, so that
        // each later test fails as well if the load did.
        static const bool loaded = TextTable::instance().load(QStringLiteral(KYR_SOURCE_DIR "/data/lang_strings.sil"));
        ASSERT_TRUE(loaded);
        TextTable::instance().setLanguage(Language::Polish);
    }
    void TearDown() override { TextTable::instance().setLanguage(Language::Polish); }
};

} // namespace

// A length of 0 means no records, which is a valid answer and still asks for a redraw.
TEST(HubStatus, EmptyDeviceStatusDecodesAndRedraws) {
    HubImage image;
    const HubDecodeOutcome out = DecodeHubAnswer(image, Bytes{'1', 0}, false);
    EXPECT_EQ(out.result, HubDecodeResult::Ok);
    EXPECT_TRUE(out.redraw);
    EXPECT_EQ(image, HubImage{});
}

TEST(HubStatus, EndRecordFailsWithCodeOne) {
    HubImage image;
    const HubDecodeOutcome out = DecodeHubAnswer(image, Answer('1', {0, 0}), false);
    EXPECT_EQ(out.result, HubDecodeResult::EndRecord);
    EXPECT_FALSE(out.redraw);
    EXPECT_EQ(HubDecodeFailureText(out.result), QStringLiteral("Błąd dekodowania statusu RUV kod:1"));
}

// The four record types of a status answer, one after the other in one payload, each stored in its
// own part of the image.
TEST(HubStatus, DeviceStatusStoresStatesShuttersKeyfobAndState) {
    HubImage image;
    // Length 8 is the 4-byte mask and two entries of 2 bytes. Entries are sent just for the set
    // bits: mask 0x05 sends the first to position 0 and the second to position 2, and position 1
    // stays as it was.
    const Bytes payload = Cat({{1, 8, 0x05, 0, 0, 0, 0x18, 0x01, 0x80, 0x0E},   // positions 0 and 2
                               {2, 5, 0x02, 0x00, 0, 0, 0xA9},                  // controller 1
                               {5, 6, 3, 0x31, 0x12, 0x34, 0x56, 0x78},
                               StateRecord(0x19, 7, {0x01, 0, 0, 0})});
    const HubDecodeOutcome out = DecodeHubAnswer(image, Answer('1', payload), false);
    ASSERT_EQ(out.result, HubDecodeResult::Ok);
    EXPECT_EQ(image.deviceMask, 0x05u);
    EXPECT_EQ(image.deviceStates[0], (HubDeviceState{0x18, 0x01}));
    EXPECT_EQ(image.deviceStates[1], (HubDeviceState{0, 0}));
    EXPECT_EQ(image.deviceStates[2], (HubDeviceState{0x80, 0x0E}));
    EXPECT_EQ(image.shutterMask, 0x02u);
    EXPECT_EQ(image.shutterFlags[1], 0xA9);
    EXPECT_EQ(image.keyfobEvent, (HubKeyfobEvent{3, 0x31, 0x12, 0x34, 0x56, 0x78}));
    // The fault code is the low two bits of the flags: 0x19 & 3 = 1. The other set bits carry the
    // tamper and learn states checked next.
    EXPECT_EQ(HubFaultCode(image), 1);
    EXPECT_TRUE(HubTamper(image));
    EXPECT_TRUE(HubLearnMode(image));
    EXPECT_FALSE(HubWalkTest(image));
    EXPECT_EQ(image.state[hubstate::EventCode], 7);
}

TEST(HubStatus, DeviceEntryBeyondItsLengthByteIsNotStored) {
    HubImage image;
    // Three positions, length byte 9: room for two entries after the mask.
    const Bytes payload{1, 9, 0x07, 0, 0, 0, 0x11, 0x11, 0x22, 0x22, 0x33, 0x33};
    // The last entry is present in the payload, but the record's length allows (9 - 4) / 2 = 2
    // entries, and the length decides. The two entries stored before the error stay in the image.
    EXPECT_EQ(ParseHubDeviceStatus(image, payload, unsigned(payload.size())), HubDecodeResult::DeviceEntries);
    EXPECT_EQ(image.deviceStates[0], (HubDeviceState{0x11, 0x11}));
    EXPECT_EQ(image.deviceStates[1], (HubDeviceState{0x22, 0x22}));
    EXPECT_EQ(image.deviceStates[2], (HubDeviceState{0, 0}));
}

TEST(HubStatus, LengthByteBelowFourSetsNoEntryLimit) {
    HubImage image;
    // Length 2 does not even cover the 4-byte mask, so no limit can be worked out from it and the
    // mask alone decides: both entries are stored.
    const Bytes payload{1, 2, 0x03, 0, 0, 0, 0x11, 0x11, 0x22, 0x22};
    EXPECT_EQ(ParseHubDeviceStatus(image, payload, unsigned(payload.size())), HubDecodeResult::Ok);
    EXPECT_EQ(image.deviceStates[1], (HubDeviceState{0x22, 0x22}));
}

TEST(HubStatus, SkipRecordLeavesItsBytesToTheNextRecord) {
    HubImage image;
    // A type 4 record claims three bytes; they are read as the next record.
    const Bytes payload = Cat({{4, 3}, StateRecord(0, 9)});
    // If the three claimed bytes were skipped, parsing would go on in the middle of the state
    // record and event code 9 would not be found at its place.
    EXPECT_EQ(ParseHubDeviceStatus(image, payload, unsigned(payload.size())), HubDecodeResult::Ok);
    EXPECT_EQ(image.state[hubstate::EventCode], 9);
}

// A keyfob event must have length 6 and a hub state length 9. Types 3, 7 and 255 are not known in
// a status answer, whatever their length.
TEST(HubStatus, FixedRecordsWithAnotherLengthFail) {
    struct Case {
        Bytes payload;
        HubDecodeResult result;
    } const cases[] = {
        {{5, 7, 1, 2, 3, 4, 5, 6, 7}, HubDecodeResult::KeyfobEventLength},
        {{6, 8, 1, 2, 3, 4, 5, 6, 7, 8}, HubDecodeResult::HubStateLength},
        {{3, 0}, HubDecodeResult::UnknownRecord},
        {{7, 0}, HubDecodeResult::UnknownRecord},
        {{255, 0}, HubDecodeResult::UnknownRecord},
    };
    for (const Case& c : cases) {
        HubImage image;
        EXPECT_EQ(ParseHubDeviceStatus(image, c.payload, unsigned(c.payload.size())), c.result) << int(c.payload[0]);
        EXPECT_EQ(image, HubImage{}) << int(c.payload[0]);
    }
}

// A length or mask that promises more than the bytes hold must fail before anything is stored. In
// "device entries cut" mask 0x03 needs two entries; the first is complete, yet it must not reach
// the image either.
TEST(HubStatus, TruncatedAndOversizedAnswersStoreNothing) {
    struct Case {
        const char* name;
        Bytes answer;
        // Set for the settings case alone, because settings reach the image just when the caller
        // asks for them.
        bool apply = false;
    } const cases[] = {
        {"length byte beyond the answer", {'1', 20, 6, 9, 0, 0, 0, 3}},
        {"length byte beyond a poll's answer", Cat({{'1', 255}, Bytes(250, 4)})},
        {"record header cut", {'1', 1, 6}},
        {"device mask cut", {'1', 4, 1, 8, 0x01, 0}},
        {"device entries cut", {'1', 8, 1, 8, 0x03, 0, 0, 0, 0x11, 0x11}},
        {"shutter entries cut", {'1', 7, 2, 6, 0x07, 0, 0, 0, 0x01}},
        {"keyfob event cut", {'1', 6, 5, 6, 1, 2, 3, 4}},
        {"hub state cut", {'1', 8, 6, 9, 1, 2, 3, 4, 5, 6}},
        {"radio mask cut", {'2', 3, 1, 10, 0xFF}},
        {"radio entries cut", {'2', 12, 1, 16, 0x03, 0, 0, 0, 1, 2, 3, 4, 5, 6}},
        {"shutter radio cut", {'2', 9, 2, 12, 0x03, 0, 0, 0, 1, 2, 3}},
        {"radio length beyond the answer", {'2', 200, 4, 0}},
        {"serial numbers beyond the answer", {'3', 50, 1, 0, 1, 2, 3, 4, 5, 6}},
        {"settings answer short", Cat({{'4', 0}, Bytes(252, 9)}), true},
        {"kind without length byte", {'2'}},
    };
    for (const Case& c : cases) {
        HubImage image;
        const HubDecodeOutcome out = DecodeHubAnswer(image, c.answer, c.apply);
        EXPECT_EQ(out.result, HubDecodeResult::Truncated) << c.name;
        EXPECT_EQ(image, HubImage{}) << c.name;
    }
}

TEST(HubStatus, BytesAfterTheLengthAreNotRead) {
    HubImage image;
    // L covers the state record only; a record of garbage follows.
    const Bytes answer = Cat({Answer('1', StateRecord(0, 5)), {0, 0, 0xFF, 0xFF}});
    // The parser must stop at the length byte. If it went on, the two zeros after the record would
    // be taken as an end record and the answer would fail.
    EXPECT_EQ(DecodeHubAnswer(image, answer, false).result, HubDecodeResult::Ok);
    EXPECT_EQ(image.state[hubstate::EventCode], 5);
}

TEST(HubStatus, RadioAnswerClearsEmptyPositionsAndReportsTypeChangesOnce) {
    HubImage image;
    // A device of type 2 at position 4, also entered as the previous state, so that a reported
    // change can come from nothing but the answer.
    image.deviceRadio[4] = {2, 30, 100, uint8_t(-60), 3, 0};
    image.previousDeviceRadio = image.deviceRadio;
    // Positions 0 and 1 registered, 4 no longer.
    const Bytes payload{1, 16, 0x03, 0, 0, 0, 1, 31, 110, uint8_t(-55), 2, 0, 6, 0, 127, 0, 1, 1,
                        2, 8, 0x01, 0, 0, 0, 90, uint8_t(-70), 4, 0};
    HubDecodeOutcome out = DecodeHubAnswer(image, Answer('2', payload), false);
    EXPECT_EQ(out.result, HubDecodeResult::Ok);
    EXPECT_TRUE(out.redraw);
    // Types are compared with the previous state: position 0 goes from 0 to 1, position 1 from 0
    // to 6 and position 4 from 2 to 0.
    EXPECT_TRUE(out.deviceTypesChanged);
    EXPECT_EQ(image.deviceMask, 0x03u);
    EXPECT_EQ(image.deviceRadio[0], (HubDeviceRadio{1, 31, 110, uint8_t(-55), 2, 0}));
    EXPECT_EQ(image.deviceRadio[1][0], 6);
    // Just the type byte of a position that is no longer registered is cleared; its other five
    // bytes keep their last values.
    EXPECT_EQ(image.deviceRadio[4], (HubDeviceRadio{0, 30, 100, uint8_t(-60), 3, 0}));
    EXPECT_EQ(image.shutterRadio[0], (HubShutterRadio{90, uint8_t(-70), 4, 0}));
    // The new state becomes the previous one while decoding, which is why the same answer reports
    // no change the second time.
    EXPECT_EQ(image.previousDeviceRadio, image.deviceRadio);

    out = DecodeHubAnswer(image, Answer('2', payload), false);
    EXPECT_FALSE(out.deviceTypesChanged);
}

TEST(HubStatus, RadioAnswerSkipsStatusOnlyRecords) {
    HubImage image;
    // Types 4, 5 and 6 are accepted here without effect, and a type 2 record with an empty mask
    // has no entries. Types 0, 3 and 7 still fail, as the lines below show.
    const Bytes payload{4, 0, 5, 0, 6, 0, 2, 4, 0, 0, 0, 0};
    EXPECT_EQ(ParseHubRadioStatus(image, payload, unsigned(payload.size())), HubDecodeResult::Ok);
    EXPECT_EQ(ParseHubRadioStatus(image, Bytes{0, 0}, 2), HubDecodeResult::EndRecord);
    EXPECT_EQ(ParseHubRadioStatus(image, Bytes{3, 0}, 2), HubDecodeResult::UnknownRecord);
    EXPECT_EQ(ParseHubRadioStatus(image, Bytes{7, 0}, 2), HubDecodeResult::UnknownRecord);
}

TEST(HubStatus, SettingsAnswerAppliedOnlyWhenAskedFor) {
    Bytes answer(HubSettingsAnswerSize, 0);
    answer[0] = '4';
    // The layout follows from the sizes: 32 devices of 6 bytes from byte 2 end at 194, and 16
    // shutters of 3 bytes end at 242. Then come the interval, two reserved bytes, eight keyfob
    // bytes from 246 and the double click byte at 254.
    for (int k = 0; k < 32; ++k) answer[size_t(2 + 6 * k)] = uint8_t(k);
    for (int k = 0; k < 16; ++k) answer[size_t(194 + 3 * k + 2)] = uint8_t(100 + k);
    answer[242] = 45;
    answer[243] = 0;
    answer[244] = 0xA5;
    answer[245] = 0x5A;
    for (int k = 0; k < 8; ++k) answer[size_t(246 + k)] = uint8_t(0x10 + k);
    answer[254] = 1;

    HubImage image;
    // Without the apply argument the answer leads to a redraw but leaves the image alone, so
    // settings held there are not overwritten by an answer nobody asked for.
    HubDecodeOutcome out = DecodeHubAnswer(image, answer, false);
    EXPECT_FALSE(out.settingsApplied);
    EXPECT_TRUE(out.redraw);
    EXPECT_EQ(image, HubImage{});

    out = DecodeHubAnswer(image, answer, true);
    ASSERT_TRUE(out.settingsApplied);
    EXPECT_EQ(out.result, HubDecodeResult::Ok);
    EXPECT_TRUE(image.settingsRead);
    EXPECT_EQ(image.deviceConfig[31][0], 31);
    EXPECT_EQ(image.shutterConfig[15][2], 115);
    EXPECT_EQ(image.pollInterval, 45);
    EXPECT_EQ(image.settingsReserved, (std::array<uint8_t, 2>{0xA5, 0x5A}));
    EXPECT_EQ(image.keyfobPairs[7], 0x17);
    EXPECT_EQ(image.keyfobDoubleClick, 1);
}

TEST(HubStatus, SerialNumbersGoToTheirClassTable) {
    HubImage image;
    Bytes payload{2, 0};
    // Sixteen records of 6 bytes follow the class byte and a zero. The first byte of a record is
    // its number plus one, so the last record, at offset 6 * 15 = 90, starts with 16.
    for (int k = 0; k < 16; ++k) payload.insert(payload.end(), {uint8_t(k + 1), 0, 0, 0x10, 12, 255});
    const HubDecodeOutcome out = DecodeHubAnswer(image, Answer('3', payload), false);
    EXPECT_EQ(out.serialClass, 2);
    // Classes count from 1 and tables from 0, so class 2 is kept in table 1.
    EXPECT_EQ(image.serialTable[1][6 * 15], 16);
    EXPECT_EQ(image.serialTable[1][6 * 15 + 5], 255);
    EXPECT_EQ(image.serialTable[0], (std::array<uint8_t, HubSerialTableSize>{}));

    // Classes outside 1-3 and records cut by the answer's end store nothing.
    HubImage other;
    // A return of 0 means that no class was stored. The first call has a complete record but class
    // 4; the second has class 1 but five of the six record bytes.
    EXPECT_EQ(DecodeHubSerials(other, Bytes{4, 0, 1, 2, 3, 4, 5, 6}, 8), 0);
    EXPECT_EQ(DecodeHubSerials(other, Bytes{1, 0, 1, 2, 3, 4, 5}, 7), 0);
    EXPECT_EQ(other, HubImage{});
}

TEST(HubStatus, OtherKindsStoreNothing) {
    for (uint8_t kind : {uint8_t('0'), uint8_t('5'), uint8_t('9'), uint8_t(0), uint8_t(0xFF)}) {
        HubImage image;
        // Apply is true here, so that it is the unknown kind, and not the absence of a request,
        // that keeps the image untouched.
        const HubDecodeOutcome out = DecodeHubAnswer(image, Bytes{kind, 2, 6, 9}, true);
        EXPECT_FALSE(out.redraw) << int(kind);
        EXPECT_EQ(image, HubImage{}) << int(kind);
    }
}

TEST(HubStatus, PollAnswerIsPutTogetherFromBothFieldsOfOnePoll) {
    Bytes reply(HubPollReplySize, 0x11), continuation(HubPollContinuationSize, 0x22);
    reply[0] = '2';
    reply[1] = 250;
    // The two fields overlap. The continuation starts at payload byte 110 and the first field
    // reaches up to byte 115, so the first six continuation bytes are dropped and the first
    // field's value wins.
    continuation[5] = 0x33;   // payload byte 115, already in the first field
    continuation[6] = 0x44;   // payload byte 116
    const Bytes a = AssembleHubPollAnswer(reply, continuation);
    ASSERT_EQ(a.size(), size_t(2 + HubPollPayloadSize));
    EXPECT_EQ(a[2 + 115], 0x11);
    EXPECT_EQ(a[2 + 116], 0x44);
    EXPECT_EQ(a.back(), 0x22);

    // Without the continuation the answer ends after the first field.
    EXPECT_EQ(AssembleHubPollAnswer(reply, {}).size(), size_t(HubPollReplySize));
    // One byte holds a kind but no length, so there is no answer to build, even though a
    // continuation is given.
    EXPECT_TRUE(AssembleHubPollAnswer(Bytes{'1'}, continuation).empty());
}

TEST(HubStatus, SensorTableNeedsAllEightRecords) {
    HubImage image;
    Bytes table(112, 0);
    // Byte 5 of the last of the eight 14-byte records. A table one byte short is refused as a
    // whole, so the sensors are not partly updated.
    table[14 * 7 + 5] = 1;
    EXPECT_FALSE(StoreHubSensorTable(image, Bytes(111, 1)));
    EXPECT_EQ(image, HubImage{});
    EXPECT_TRUE(StoreHubSensorTable(image, table));
    EXPECT_EQ(image.sensors[7][5], 1);
}

TEST_F(HubTexts, FaultCodesOneToThreeAreFaults) {
    // The last case sets all bits but the low two, which shows that the other flags do not turn
    // the text into a fault.
    const std::pair<uint8_t, const char*> cases[] = {
        {0x00, "Jest"}, {0x01, "Awaria kod:1"}, {0x02, "Awaria kod:2"}, {0x03, "Awaria kod:3"}, {0xFC, "Jest"}};
    for (auto [flags, text] : cases) {
        HubImage image;
        image.state[hubstate::Flags] = flags;
        EXPECT_EQ(HubStateText(image), QString::fromUtf8(text)) << int(flags);
        EXPECT_EQ(HubFaultCode(image) != 0, (flags & 3) != 0);
    }
}

TEST_F(HubTexts, EventTexts) {
    // The texts are fetched once in Polish and passed to each call, so the language in use at this
    // moment decides what the cases see.
    const auto texts = HubEventTexts();
    struct Case {
        uint8_t code;
        std::array<uint8_t, 4> data;
        const char* text;
    } const cases[] = {
        {3, {0x0A, 0, 0, 0}, "Wszystkie piloty zostały skasowane 0A"},
        {1, {0, 0, 0, 0}, "Konfiguracja została zmieniona"},
        {100, {0x01, 0x02, 0x03, 0x04}, "Commit ID:4321"},
        {42, {0x10, 0x00, 0x00, 0xAB}, "kod:42 data:ab0010"},
        {15, {0, 0, 0, 0}, ""},
        {17, {0, 0, 0, 0}, ""},
        {20, {0, 0, 0, 0}, "Błąd pobrania backupu ustawień"},
    };
    // Data bytes are printed last first, in lower case without leading zeros: {0x10, 0, 0, 0xAB}
    // gives ab, 0, 0, 10, joined to ab0010. Code 42 has no text of its own and uses this general
    // form; code 3 prints its byte as two capital digits.
    for (const Case& c : cases) EXPECT_EQ(HubEventText({c.code, c.data}, texts), QString::fromUtf8(c.text)) << int(c.code);
    EXPECT_FALSE(HubEventPopsUp({100, {}}));
    // Whether an event pops up does not depend on its text: code 15 has an empty one in the table
    // above and still pops up.
    EXPECT_TRUE(HubEventPopsUp({15, {}}));

    TextTable::instance().setLanguage(Language::English);
    EXPECT_EQ(HubEventTexts()[13], QStringLiteral("Device has been added"));
}

// An event is new when its code or data differ from those last seen. Polls repeat the last event,
// so without this memory the same one would be reported again and again.
TEST(HubStatus, EachEventIsTakenOncePerChange) {
    HubImage image;
    EXPECT_FALSE(TakeHubEvent(image));
    image.state[hubstate::EventCode] = 2;
    image.state[hubstate::EventData] = 5;
    const auto first = TakeHubEvent(image);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->code, 2);
    EXPECT_EQ(first->data[0], 5);
    EXPECT_FALSE(TakeHubEvent(image));   // the next poll repeats it
    image.state[hubstate::EventData] = 6;
    EXPECT_TRUE(TakeHubEvent(image));    // another keyfob deleted
    // Code 0 means no event, but it must still be remembered: that is what lets the same event
    // count as new when it returns.
    image.state[hubstate::EventCode] = 0;
    EXPECT_FALSE(TakeHubEvent(image));
    image.state[hubstate::EventCode] = 2;
    EXPECT_TRUE(TakeHubEvent(image));    // the same event after a pause is new
}

TEST(HubStatus, SettingsResetSetsSupervisionOnly) {
    HubImage image;
    image.deviceConfig[0][0] = 0xFF;
    image.deviceConfig[1][0] = 0x03;
    ResetHubSupervision(image);
    // The low five bits become 0x0A and the top three stay: 0xFF keeps 0xE0 and gives 0xEA, while
    // 0x03 has none of them set and gives 0x0A.
    EXPECT_EQ(image.deviceConfig[0][0], 0xEA);
    EXPECT_EQ(image.deviceConfig[1][0], 0x0A);
}

TEST(HubStatus, DeviceTypesClassesAndBytes) {
    EXPECT_EQ(HubDeviceTypeName(0), QStringLiteral("Brak"));
    EXPECT_EQ(HubDeviceTypeName(10), QStringLiteral("Ster.roletowy VRB-W"));
    EXPECT_TRUE(HubDeviceTypeName(11).isEmpty());
    // Grid rows by device type from 0 on: types 6 and 7 take two rows, types 9 and 10 none. The
    // array must grow along with HubDeviceTypeCount, as the loop reads one entry for each type.
    const int rows[] = {1, 1, 1, 1, 1, 1, 2, 2, 1, 0, 0};
    for (int t = 0; t < HubDeviceTypeCount; ++t) EXPECT_EQ(HubDeviceGridRows(t), rows[t]) << t;
    EXPECT_EQ(DeviceTypeCode(0), 1);
    EXPECT_EQ(DeviceTypeCode(1), 2);
    EXPECT_EQ(DeviceTypeCode(2), 3);
    // The codes are not simply the index plus one: index 3 becomes 5, the class used when all
    // keyfobs are deleted. An index outside the list gives -1.
    EXPECT_EQ(DeviceTypeCode(3), 5);
    EXPECT_EQ(DeviceTypeCode(4), -1);
    EXPECT_EQ(SwapBytes32(0x12345678u), 0x78563412u);
}

// Both values count. At -40 the step from 74 to 75 lifts the level from 2 to 3; at quality 39 the
// step from -91 to -90 lifts it from 0 to 1. Pairs like these fix the limits, and the extremes of
// both types are included.
TEST(HubStatus, LinkQualityClasses) {
    struct Case {
        int rssi, lqi, level;
    } const cases[] = {{-60, 100, 3}, {-40, 75, 3},  {-40, 74, 2},  {-90, 95, 2},  {-90, 67, 1}, {-90, 39, 1},
                       {-91, 39, 0},  {0, 0, 0},     {-128, 0, 0},  {127, 255, 3}, {-70, 59, 2}, {-100, 100, 2},
                       {-50, 50, 1}};
    for (const Case& c : cases) {
        EXPECT_EQ(ClassifyLinkQuality(int8_t(c.rssi), uint8_t(c.lqi)), c.level) << c.rssi << " " << c.lqi;
    }
}

TEST_F(HubTexts, SignalLevelTexts) {
    const char* polish[] = {"Znikomy", "Słaby", "Dobry", "Doskonały"};
    for (int level = 0; level < 4; ++level) EXPECT_EQ(SignalLevelText(level), QString::fromUtf8(polish[level]));
    // A level outside 0 to 3 falls back to the lowest text, above the range as well as below it.
    EXPECT_EQ(SignalLevelText(7), QString::fromUtf8("Znikomy"));
    TextTable::instance().setLanguage(Language::English);
    EXPECT_EQ(SignalLevelText(3), QStringLiteral("Perfect"));
    EXPECT_EQ(SignalLevelText(-1), QStringLiteral("Minimal"));
}

// Which positions of each list are taken, and the first free one.
TEST(HubStatus, PositionsOfTheLists) {
    EXPECT_EQ(HubPositionCount(0), 32);
    EXPECT_EQ(HubPositionCount(1), 16);
    EXPECT_EQ(HubPositionCount(2), 8);
    EXPECT_EQ(HubPositionCount(3), 8);
    EXPECT_EQ(HubPositionCount(-1), 0);
    EXPECT_EQ(HubPositionCount(4), 0);

    HubImage image;
    image.deviceMask = 0x7;            // alarm devices 0-2
    image.shutterMask = 0xFFFF;        // every shutter controller
    image.sensors[0][5] = 2;           // sensor 0 registered, no link
    image.sensors[1][5] = 3;           // sensor 1 not ready
    // Byte 3 of the third record in the sensors' serial table. A known serial number is enough to
    // mark the position as taken, even while the sensor's state byte is 0.
    image.serialTable[2][2 * HubSerialRecordSize + 3] = 0x12;   // sensor 2: the hub gave its serial
    image.sensors[3][0] = 0xDC;        // a reading alone, state 0: no sensor
    struct Case {
        int kind, position;
        bool taken;
    } const cases[] = {{0, 0, true},  {0, 2, true},  {0, 3, false}, {0, 31, false}, {0, 32, false}, {0, -1, false},
                       {1, 0, true},  {1, 15, true}, {1, 16, false}, {2, 0, true},   {2, 1, true},   {2, 2, true},
                       {2, 3, false}, {2, 7, false}, {2, 8, false},  {3, 0, false},  {3, 7, false},  {3, 255, false}};
    // Positions outside a list count as not taken, so 32 for kind 0 or 8 for kind 2 gives false. A
    // caller must therefore check the range as well before it treats a position as free.
    for (const Case& c : cases) EXPECT_EQ(HubPositionTaken(image, c.kind, c.position), c.taken) << c.kind << " " << c.position;
    // The search stays within the list's own size, so a full list gives no value instead of a
    // position past its end, and so does an unknown kind such as 5.
    EXPECT_EQ(FirstFreeHubPosition(image, 0), 3);
    EXPECT_EQ(FirstFreeHubPosition(image, 1), std::nullopt);
    EXPECT_EQ(FirstFreeHubPosition(image, 2), 3);
    EXPECT_EQ(FirstFreeHubPosition(image, 3), 0);
    EXPECT_EQ(FirstFreeHubPosition(image, 5), std::nullopt);
    image.deviceMask = 0xFFFFFFFFu;
    EXPECT_EQ(FirstFreeHubPosition(image, 0), std::nullopt);
}
