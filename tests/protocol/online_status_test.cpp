// One status poll cut into the online records: which records each firmware's block
// carries, the values at their offsets, and the texts and pictures the grids show for them.
#include <gtest/gtest.h>

#include <QLocale>

#include "image/texts.h"
#include "protocol/online_status.h"
#include "protocol/online_texts.h"
#include "sim/sim_status.h"
#include "support/page_fixture.h"

using namespace kyr;
using kyr::sim::StatusBlockBuilder;

namespace {

// Cuts a builder's block with the builder's own firmware number, so the two cannot disagree. Tests
// that need a truncated, oversized or empty block call CutOnlineStatus directly instead.
OnlineStatus cut(const StatusBlockBuilder& b) { return CutOnlineStatus(b.bytes(), b.firmwareVersion()); }

// For tests that compare displayed strings: the expected values are Polish literals, so the texts
// must be loaded and the language fixed before each test body. Tests that compare no translated
// text use plain TEST.
class OnlineTexts : public ::testing::Test {
protected:
    void SetUp() override {
        test::LoadProgramTexts();
        // The language is set on a shared table, so it is chosen again for each test rather than
        // relying on what an earlier one left there.
        TextTable::instance().setLanguage(Language::Polish);
    }
};

} // namespace

// One row of the firmware table. length is the size of the block, and the flags say which optional
// records must come out of it; field30 stands for two records at once, oldRadioStatus and
// hubSensorTable.
struct FirmwareCase {
    int firmware;
    int length;
    bool shutters, hubContinuation, field30, thermostats;
};
// GoogleTest finds this through the argument's namespace and uses it when it prints a parameter.
// It has to stay in the same namespace as FirmwareCase.
void PrintTo(const FirmwareCase& c, std::ostream* os) { *os << "firmware " << c.firmware; }

class OnlineStatusFirmware : public ::testing::TestWithParam<FirmwareCase> {};

// Checks presence from both sides: the records common to all the rows must be there, and each
// optional one must be present or absent exactly as the row says.
TEST_P(OnlineStatusFirmware, CarriesTheRecordsOfItsLength) {
    const FirmwareCase c = GetParam();
    StatusBlockBuilder b(c.firmware);
    // Stops here if the builder makes a block of another size, because the presence checks below
    // would then be judging the wrong input.
    ASSERT_EQ(b.size(), c.length);
    // The same writes are requested for each firmware, even where the record is not carried. There
    // the test expects an absent record, not the value: firmware 37 must not show 0x81.
    b.module(8).shutter(31, 0x40, 50, 0).raw(status::OldRadioStatus, 7).raw(status::ThermostatStates, 0x81);
    const OnlineStatus s = cut(b);
    EXPECT_EQ(s.expandedLength, c.length);
    EXPECT_TRUE(s.system && s.network && s.lineValues && s.envSensors && s.auxiliary && s.modules);
    EXPECT_TRUE(s.keyfob && s.powerSupply && s.hubReply && s.oldRadioTemperatures && s.touchPanels && s.plc && s.logic);
    EXPECT_EQ(s.shutters.has_value(), c.shutters);
    EXPECT_EQ(s.hubContinuation.has_value(), c.hubContinuation);
    EXPECT_EQ(s.oldRadioStatus.has_value(), c.field30);
    EXPECT_EQ(s.hubSensorTable.has_value(), c.field30);
    EXPECT_EQ(s.thermostatStates.has_value(), c.thermostats);
    EXPECT_TRUE(s.ModulePresent(8));
    // Read only where the row expects the table, since dereferencing an empty optional is
    // undefined. Shutter 31 is probed to reach far into the table, not just its start.
    if (c.shutters) {
        EXPECT_EQ((*s.shutters)[31].positionOrCode(), 50);
    }
    if (c.field30) {
        // Offset 0 counts from the start of the record, not of the block, so it returns the 7
        // written at status::OldRadioStatus.
        EXPECT_EQ(s.oldRadioStatus->u8(0), 7);
    }
    if (c.thermostats) {
        EXPECT_EQ(*s.thermostatStates, 0x81);
    }
}

// 1.4 sends 2400 bytes: the shutter table (to 2422) does not fit. 3.0 to 3.7 send 3000
// bytes but no thermostat byte.
INSTANTIATE_TEST_SUITE_P(Firmware, OnlineStatusFirmware,
                         ::testing::Values(FirmwareCase{14, 2400, false, false, false, false},
                                           FirmwareCase{29, 2600, true, true, false, false},
                                           FirmwareCase{30, 3000, true, true, true, false},
                                           FirmwareCase{37, 3000, true, true, true, false},
                                           FirmwareCase{38, 3000, true, true, true, true}),
                         [](const auto& info) { return "v" + std::to_string(info.param.firmware); });

// Cuts three blocks of decreasing length and keeps the first result alive throughout, which shows
// that a snapshot shares no storage with later cuts.
TEST(OnlineStatus, AShortBlockLeavesTheRestAbsentNotStale) {
    StatusBlockBuilder full(38);
    full.everyModuleFamily();
    const OnlineStatus first = cut(full);
    ASSERT_TRUE(first.thermostatStates && first.hubReply && first.shutters);

    // The next poll of the same panel stops after the module table's keyfob bytes.
    const OnlineStatus second = CutOnlineStatus(full.truncated(1900), 38);
    // 1900 bytes are enough for the keyfob record; the records checked next lie further on and
    // must be empty, although the builder had filled them.
    EXPECT_TRUE(second.system && second.modules && second.keyfob);
    EXPECT_FALSE(second.powerSupply);
    EXPECT_FALSE(second.hubReply);
    EXPECT_FALSE(second.shutters);
    EXPECT_FALSE(second.thermostatStates);
    EXPECT_FALSE(second.logic);

    // Inside SystemStatus: nothing at all, and no module is present.
    const OnlineStatus third = CutOnlineStatus(full.truncated(215), 38);
    // A record that is cut part of the way through is dropped as a whole, so no caller sees a
    // half-filled SystemStatus.
    EXPECT_FALSE(third.system);
    EXPECT_FALSE(third.modules);
    // Both module lookups must cope with a missing table: one answers false, the other nullptr, so
    // callers need not test modules first.
    EXPECT_FALSE(third.ModulePresent(0));
    EXPECT_EQ(third.Module(0), nullptr);
    EXPECT_TRUE(first.thermostatStates);   // the first snapshot is untouched
}

// Fills one block with a different value for nearly each field and reads them all back, so a
// shifted offset or two swapped fields show up as a mismatch. Many values sit at an edge: the top
// mask bit, negative numbers, a name that is too long.
TEST(OnlineStatus, ValuesAtTheirOffsets) {
    StatusBlockBuilder b(38);
    b.inputMasks(uint64_t(1) << 63, 2, 4, 8, 16)
        .outputMasks(uint64_t(1) << 39, 1)
        .alarm(65, 2)
        .analogValue(3.25f)
        .troubleByte(0, 0xA5)
        .troubleByte(23, 0x01)
        .partition(3, 2, 0x09)
        .supplies(13800, 12100, 3900)
        .remoteBits(0x8C)
        .panelBits(0xD1)
        .modemBits(0x43, 0x20)
        .uplinkBits(0x63)
        .csq(25)
        .sendingEmail(true)
        .operatorName("PLAY-OPERATOR")
        .nfcTagEvent(201)
        .clock(2026, 12, 17, 8, 30, 59)
        .wifi(2, true, 3, {1, 2, 3, 4, 5, 6})
        .lan(true, false, {0xaa, 0xbb, 0xcc, 0xdd, 0xee, 0xff})
        .ipAddress({192, 168, 1, 20})
        .internet(true)
        .networkVersion(23)
        .lineValue(63, 9999)
        .humidity(7, 0x01, 55)
        .temperature(0, 0x03, -4.5f)
        .co2(3, 0x01, 1234)
        .tvoc(5, 0x11, 321)
        .panelTimers(0x09)
        .nfcCard(0x1122334455667788ull, 7)
        .module(39, 31, 12, 77)
        .moduleByte(39, 26, 120)
        .keyfob(-3, 0x13, 0x21, 4)
        .powerSupply(true, 13700, 1250, 300, 13200, -150, -5, 3)
        .touchPanel(2, 100, 10001, 12000, 1)
        .plcGateway(15, true)
        .logicError(true, 18, 421)
        .shutter(0, 0xC5, 0x80 | 57, 0x21)
        .hubSensorByte(111, 9)
        .thermostatStates(0x80);
    std::array<uint8_t, 20> node{};
    // A node with 255 in byte 1 must count as empty even though it was written; node 8, which was
    // not written, must read as empty too.
    node[1] = 255;
    b.plcNode(7, node);
    const OnlineStatus s = cut(b);

    // A reference is enough here because s lives to the end of the test.
    const SystemStatus& sys = *s.system;
    const OnlineStateMasks m = sys.masks();
    // Input numbers start at 1 and bits at 0, so bit 63 is input 64. The other masks hold 2, 4, 8
    // and 16, one distinct bit each, so a mix-up between them cannot pass.
    EXPECT_EQ(m.inputsViolated, uint64_t(1) << 63);
    EXPECT_EQ(m.inputsTamper, 2u);
    EXPECT_EQ(m.inputsBlocked, 4u);
    EXPECT_EQ(m.inputsFailure, 8u);
    EXPECT_EQ(m.inputsAlarmMemory, 16u);
    EXPECT_EQ(m.outputsOn, uint64_t(1) << 39);
    EXPECT_EQ(m.outputsSecondState, 1u);
    // The first alarm argument fills the low 16 bits and the second the high ones: 65 + 2 * 65536
    // = 131137.
    EXPECT_EQ(sys.alarmWord(), 65u | (2u << 16));
    EXPECT_FLOAT_EQ(sys.analogValue(), 3.25f);
    EXPECT_EQ(sys.troubleFlags()[0], 0xA5);
    EXPECT_EQ(sys.troubleFlags()[23], 0x01);
    EXPECT_EQ(sys.partition(3).stateCode(), 2);
    // The flag byte 0x09 has two bits set, 0x08 and 0x01, and both flags must read true beside
    // state code 2.
    EXPECT_TRUE(sys.partition(3).alarmMemory());
    EXPECT_TRUE(sys.partition(3).nightArmed());
    EXPECT_EQ(sys.partition(4).stateCode(), 0);   // outside 0-3: an empty partition
    EXPECT_EQ(sys.dcSupplyMv(), 13800);
    EXPECT_EQ(sys.sensorSupplyMv(), 12100);
    EXPECT_EQ(sys.modemSupplyMv(), 3900);
    EXPECT_EQ(sys.remoteBits(), 0x8C);
    EXPECT_EQ(sys.panelBits(), 0xD1);
    EXPECT_EQ(sys.modemBits(), 0x43);
    EXPECT_EQ(sys.modemActivity(), 0x20);
    EXPECT_EQ(sys.uplinkBits(), 0x63);
    EXPECT_EQ(sys.csq(), 25);
    EXPECT_TRUE(sys.sendingEmail());
    EXPECT_EQ(sys.operatorName(), QByteArray("PLAY-OPE"));   // eight bytes, no terminator needed
    EXPECT_EQ(sys.nfcTagEvent(), 201);
    const PanelClock c = sys.clock();
    EXPECT_EQ(std::vector<int>({c.year, c.month, c.day, c.hour, c.minute, c.second}),
              std::vector<int>({2026, 12, 17, 8, 30, 59}));

    const NetworkStatus& net = *s.network;
    EXPECT_EQ(net.wifiMode(), 2);
    EXPECT_TRUE(net.wifiConnected());
    EXPECT_EQ(net.wifiLevel(), 3);
    EXPECT_EQ(net.wifiMac(), (MacAddress{1, 2, 3, 4, 5, 6}));
    EXPECT_TRUE(net.lanPresent());
    EXPECT_FALSE(net.lanCableConnected());
    EXPECT_EQ(net.lanMac(), (MacAddress{0xaa, 0xbb, 0xcc, 0xdd, 0xee, 0xff}));
    EXPECT_EQ(net.ipv4(), (std::array<uint8_t, 4>{192, 168, 1, 20}));
    EXPECT_TRUE(net.internetReachable());
    EXPECT_EQ(net.softwareVersion(), 23);

    EXPECT_EQ((*s.lineValues)[63], 9999);
    EXPECT_EQ(s.envSensors->humidity(7).value, 55);
    EXPECT_EQ(s.envSensors->temperature(0).flags, 0x03);
    // -4.5 is exact in binary, so the float from the block can be compared as a double without a
    // tolerance.
    EXPECT_DOUBLE_EQ(s.envSensors->temperature(0).value, -4.5);
    EXPECT_EQ(s.envSensors->co2(3).value, 1234);
    EXPECT_EQ(s.envSensors->tvoc(5).flags, 0x11);
    EXPECT_EQ(s.envSensors->tvoc(8).flags, 0);   // outside 0-7: an empty reading

    // 0x09 is bits 0 and 3, so timers 0 and 3 run; 1 and 4 are the counter-checks.
    EXPECT_TRUE(s.auxiliary->timerRunning(0));
    EXPECT_FALSE(s.auxiliary->timerRunning(1));
    EXPECT_TRUE(s.auxiliary->timerRunning(3));
    EXPECT_FALSE(s.auxiliary->timerRunning(4));
    EXPECT_EQ(s.auxiliary->nfcCard().cardId(), 0x1122334455667788ull);
    EXPECT_EQ(s.auxiliary->nfcCard().who(), 7);

    // ASSERT rather than EXPECT, because the next lines dereference the pointer.
    ASSERT_NE(s.Module(39), nullptr);
    // The first value given to module() after the slot, 31, lands in byte 8 of the record.
    EXPECT_EQ((*s.Module(39))[8], 31);
    EXPECT_EQ((*s.Module(39))[26], 120);
    EXPECT_EQ(s.Module(45), nullptr);

    // The keyfob number is signed: -3 must come back negative and not as 253.
    EXPECT_EQ(s.keyfob->lastKeyfob(), -3);
    // 0x13 is 0x10 + 0x02 + 0x01: the low bits are buttons 0 and 1, and 0x10 is the keyfob's low
    // battery.
    EXPECT_TRUE(s.keyfob->buttonPressed(0));
    EXPECT_TRUE(s.keyfob->buttonPressed(1));
    EXPECT_FALSE(s.keyfob->buttonPressed(2));
    EXPECT_TRUE(s.keyfob->keyfobBatteryLow());
    EXPECT_TRUE(s.keyfob->outputOn(0));
    EXPECT_TRUE(s.keyfob->supplyFaultA());
    EXPECT_EQ(s.keyfob->eventCode(), 4);

    EXPECT_TRUE(s.powerSupply->acPresent());
    EXPECT_EQ(s.powerSupply->outputMv(), 13700);
    EXPECT_EQ(s.powerSupply->outputMa(), 1250);
    EXPECT_EQ(s.powerSupply->batteryMa(), 300);
    EXPECT_EQ(s.powerSupply->batteryMv(), 13200);
    // Battery charge and board temperature can be negative, so reading either as unsigned would
    // fail here.
    EXPECT_EQ(s.powerSupply->batteryChargeMah(), -150);
    EXPECT_EQ(s.powerSupply->boardTemperature(), -5);
    EXPECT_EQ(s.powerSupply->stateCode(), 3);

    EXPECT_EQ((*s.touchPanels)[2].lineI2(), 10001);
    EXPECT_TRUE((*s.touchPanels)[2].tamperOpen());
    EXPECT_EQ(s.plc->version(), 15);
    EXPECT_TRUE(s.plc->learnMode());
    EXPECT_TRUE(s.plc->node(7).empty());
    EXPECT_TRUE(s.plc->node(8).empty());
    EXPECT_TRUE(s.logic->stoppedOnError());
    EXPECT_EQ(s.logic->errorType(), 18);
    EXPECT_EQ(s.logic->errorLine(), 421);

    const ShutterStatus& sh = (*s.shutters)[0];
    // The first byte packs three things: 0xC5 = 0x80 (up arrow) + 0x40 (shutter present) + 5
    // steps. The second is 0x80 (down arrow) + 57, so the position must be read without its top
    // bit.
    EXPECT_EQ(sh.currentSteps(), 5);
    EXPECT_TRUE(sh.present());
    EXPECT_TRUE(sh.upArrow());
    EXPECT_EQ(sh.positionOrCode(), 57);
    EXPECT_TRUE(sh.downArrow());
    EXPECT_EQ(sh.faults(), 0x21);
    EXPECT_EQ(s.hubSensorTable->u8(111), 9);
    EXPECT_EQ(*s.thermostatStates, 0x80);
}

// Tests both ends of the input size: 5000 bytes are clamped to the block's capacity, and an empty
// block gives absent records instead of an error.
TEST(OnlineStatus, MoreBytesThanTheLargestBlockAreNotRead) {
    std::vector<uint8_t> big(5000, 0xFF);
    const OnlineStatus s = CutOnlineStatus(big, 38);
    EXPECT_EQ(s.expandedLength, StatusBlock::Capacity);
    EXPECT_TRUE(s.thermostatStates);
    const OnlineStatus none = CutOnlineStatus({}, 38);
    EXPECT_FALSE(none.system);
}

// ---- texts and pictures ----------------------------------------------------------------

TEST(OnlineHelpers, SignalBarsTable) {
    // Pairs of CSQ and bars at each edge: 2-10 give one bar, 11-18 two, 19-24 three, 25-30 four
    // and 31 five. Anything outside gives none, including 99, the standard code for an unknown
    // signal.
    const std::pair<int, int> cases[] = {{-5, 0}, {0, 0}, {1, 0}, {2, 1}, {10, 1}, {11, 2}, {18, 2}, {19, 3},
                                         {24, 3}, {25, 4}, {30, 4}, {31, 5}, {32, 0}, {98, 0}, {99, 0}, {127, 0}};
    for (auto [csq, bars] : cases) EXPECT_EQ(SignalBars(csq), bars) << csq;
}

// The text is the number of bars followed by the CSQ value, so 25 gives "4, 25". Modem bits 0x03
// mean logged in; with 0x01 the text is empty although the CSQ is unchanged.
TEST_F(OnlineTexts, SignalRowOnlyWhileLoggedIn) {
    StatusBlockBuilder b(38);
    b.csq(25).modemBits(0x03, 0);
    EXPECT_EQ(SignalText(*cut(b).system), QStringLiteral("4, 25 dbm"));
    b.modemBits(0x01, 0);
    EXPECT_EQ(SignalText(*cut(b).system), QString());
}

TEST_F(OnlineTexts, NfcTagEvents) {
    // One byte carries both the event and the user: 101-132 assign a tag to user value - 100, and
    // 201-232 delete the tag of user value - 200, so 232 is user 32. The other tested values from
    // 100 to 254 mean the main code, 255 is a duplicate tag, and values below 100 give no text.
    const struct {
        int value;
        const char* text;
    } cases[] = {
        {201, "Usunięto tag NFC dla użytkownika: 1"},  {232, "Usunięto tag NFC dla użytkownika: 32"},
        {233, "Usunięto tag NFC dla kodu głównego"},   {200, "Usunięto tag NFC dla kodu głównego"},
        {254, "Usunięto tag NFC dla kodu głównego"},   {100, "Przypisano tag NFC dla kodu głównego"},
        {101, "Przypisano tag NFC dla użytkownika: 1"}, {132, "Przypisano tag NFC dla użytkownika: 32"},
        {133, "Przypisano tag NFC dla kodu głównego"}, {199, "Przypisano tag NFC dla kodu głównego"},
        {255, "Błąd: taki tag NFC jest już wprogramowany !"}, {99, ""}, {0, ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(NfcTagEventText(DecodeNfcTagEvent(uint8_t(c.value))), QString::fromUtf8(c.text)) << c.value;
    }
    EXPECT_EQ(DecodeNfcTagEvent(232), (NfcTagEvent{NfcTagEvent::Kind::Deleted, 32}));
    // 150 - 100 = 50 is above the last user, 32, so the decoded user is 0, which the text shows as
    // the main code.
    EXPECT_EQ(DecodeNfcTagEvent(150), (NfcTagEvent{NfcTagEvent::Kind::Assigned, 0}));
}

// Sets several states on the same input to pin down which one wins: blocked hides violated, and
// tamper hides failure.
TEST_F(OnlineTexts, InputPicturesFollowTheirPriority) {
    OnlineStateMasks m;
    m.inputsBlocked = m.inputsViolated = 1;                   // input 1: blocked and violated
    m.inputsTamper = m.inputsFailure = 2;                     // input 2: tamper and failure
    // Added with |= to keep input 2's failure bit from the line before; the mask is then 6.
    m.inputsFailure |= 4;                                     // input 3: failure alone
    m.inputsViolated |= uint64_t(1) << 63;                    // input 64
    m.inputsAlarmMemory = uint64_t(1) << 63;
    EXPECT_EQ(InputStateImage(m, 0), StateImage::Inactive);
    EXPECT_EQ(InputStateImage(m, 1), StateImage::Tamper);
    EXPECT_EQ(InputStateImage(m, 2), StateImage::Warning);
    EXPECT_EQ(InputStateImage(m, 63), StateImage::Active);
    EXPECT_EQ(InputStateImage(m, 10), StateImage::Normal);
    // Shifting a 64-bit mask by 64 is undefined in C++, so an index past the end needs its own
    // answer, here Normal.
    EXPECT_EQ(InputStateImage(m, 64), StateImage::Normal);    // outside the masks
    // Alarm memory is asked for separately from the picture: input 64 is Active and has alarm
    // memory at the same time.
    EXPECT_TRUE(InputHasAlarmMemory(m, 63));
    LineValues v{};
    // Values on both sides of the limits: 99 is a short and 10000 a break, while 100 to 9999 are
    // shown divided by 1000 with one decimal. Input 3 also has its failure bit set, so its 5000
    // must give way to the failure text.
    v[2] = 5000;
    v[3] = 99;
    v[4] = 100;
    v[5] = 9999;
    v[6] = 10000;
    EXPECT_EQ(InputValueText(m, v, 2), QStringLiteral("Awaria"));
    EXPECT_EQ(InputValueText(m, v, 3), QStringLiteral("zwarcie"));
    EXPECT_EQ(InputValueText(m, v, 4), QLocale().toString(0.1, 'f', 1));
    // 9.999 rounds up to 10.0, so the largest normal reading looks like ten but is still a number
    // and not a break. QLocale supplies the decimal separator of the machine running the test.
    EXPECT_EQ(InputValueText(m, v, 5), QLocale().toString(10.0, 'f', 1));
    EXPECT_EQ(InputValueText(m, v, 6), QStringLiteral("przerwa"));
    EXPECT_EQ(InputValueText(m, v, 64), QString());
    EXPECT_EQ(CurrentInputState(m, 0), (ImageText{StateImage::Inactive, QStringLiteral("blokada")}));
    EXPECT_EQ(CurrentInputState(m, 2), (ImageText{StateImage::Warning, QStringLiteral("Awaria")}));
    // Differs from CurrentInputState just above in its lower-case first letter; the two texts are
    // not interchangeable.
    EXPECT_EQ(CurrentInputLineText(m, v, 2), QStringLiteral("awaria"));

    m.outputsOn = uint64_t(1) << 39;
    m.outputsSecondState = 1;
    EXPECT_EQ(OutputStateImage(m, 39), StateImage::Active);
    // Output 1 is absent from outputsOn, yet its second-state bit alone is enough for the Warning
    // picture.
    EXPECT_EQ(OutputStateImage(m, 0), StateImage::Warning);
    EXPECT_EQ(OutputStateImage(m, 1), StateImage::Normal);
    EXPECT_EQ(CurrentOutputState(m, 39).text, QStringLiteral("on"));
}

TEST_F(OnlineTexts, PanelGridTexts) {
    StatusBlockBuilder b(38);
    b.partition(0, 0, 0).partition(1, 7, 0).partition(2, 2, 0x08).partition(3, 15, 0).clock(2026, 1, 2, 3, 4, 5);
    // Copied, not referenced: cut() returns a temporary that is gone after this statement. For the
    // same reason s must be assigned again after each change to the builder.
    SystemStatus s = *cut(b).system;
    EXPECT_EQ(PartitionStateText(s, 0), QStringLiteral("???"));
    EXPECT_EQ(PartitionStateText(s, 1), QStringLiteral("???"));
    EXPECT_EQ(PartitionStateText(s, 2), QStringLiteral("Czuwanie nocne"));
    EXPECT_EQ(PartitionStateText(s, 3), QStringLiteral("???"));
    EXPECT_EQ(ClockText(s), QStringLiteral("2026-01-02 03:04:05"));
    b.panelBits(0x01);   // service mode, clock not set
    s = *cut(b).system;
    // Service mode replaces the unknown text of partition 1, but a partition that is armed for the
    // night keeps its own text.
    EXPECT_EQ(PartitionStateText(s, 0), QStringLiteral("Tryb serwisowy"));
    EXPECT_EQ(PartitionStateText(s, 2), QStringLiteral("Czuwanie nocne"));
    EXPECT_EQ(ClockText(s), QStringLiteral("Czas nieustawiony"));

    EXPECT_EQ(ModemStatusText(0x80), QStringLiteral("wyłączony"));
    EXPECT_EQ(ModemStatusText(0x00), QStringLiteral("Inicjalizacja modemu"));
    EXPECT_EQ(ModemStatusText(0x03), QStringLiteral("Zalogowany"));
    EXPECT_EQ(ModemStatusText(0x01), QStringLiteral("Niezalogowany"));
    // 0x80 alone reads as switched off, but 0x8F is a modem error, so the top bit cannot be judged
    // without the others.
    EXPECT_EQ(ModemStatusText(0x8F), QStringLiteral("Błąd modemu"));
    EXPECT_EQ(ModemStatusText(0x28), QStringLiteral("Błąd/brak karty SIM"));

    EXPECT_EQ(IpAddressText({0, 0, 0, 0}), QStringLiteral("Brak"));
    EXPECT_EQ(IpAddressText({10, 0, 0, 254}), QStringLiteral("10.0.0.254"));
    EXPECT_EQ(MacText({0, 0x1a, 2, 3, 4, 0xff}), QStringLiteral("00:1a:02:03:04:ff"));
    EXPECT_EQ(WifiModeText(3), QString());

    // The list is compared as a whole, so the order of the five rows counts as much as their
    // texts.
    b.remoteBits(0x0C | 0x80 | 0x02 | 0x10).uplinkBits(0x41);
    const QStringList rows = RemoteConnectionTexts(*cut(b).system);
    EXPECT_EQ(rows, (QStringList{QStringLiteral("Jest,gprs"), QStringLiteral("Brak"), QStringLiteral("2"),
                                 QStringLiteral("Jest,wifi/lan"), QStringLiteral("Jest,modem")}));
}

TEST_F(OnlineTexts, ModuleTexts) {
    ModuleRecord r{};
    EXPECT_EQ(ModuleFaultText(r), QString());
    // Faults are separate bytes of the record, and their texts are joined in a fixed order, each
    // with a trailing space that the expected strings include.
    r[20] = 1;
    r[16] = 1;
    EXPECT_EQ(ModuleFaultText(r), QStringLiteral("Niskie napięcie zasilania <10V Zdublowane adresy "));
    r[13] = 1;
    EXPECT_EQ(ModuleFaultText(r), QStringLiteral("Niskie napięcie zasilania <10V Zdublowane adresy Brak zasilania AC "));
    // Byte 22 suppresses the missing-AC text although byte 13 is still set; the other faults stay.
    r[22] = 1;
    EXPECT_EQ(ModuleFaultText(r), QStringLiteral("Niskie napięcie zasilania <10V Zdublowane adresy "));

    // Expander slots are 8 to 17, both ends included, so the test probes one slot on each side of
    // each limit.
    EXPECT_FALSE(IsExpanderSlot(7));
    EXPECT_TRUE(IsExpanderSlot(8));
    EXPECT_TRUE(IsExpanderSlot(17));
    EXPECT_FALSE(IsExpanderSlot(18));

    EXPECT_EQ(PowerSupplyStateText(0), QStringLiteral("Ok"));
    EXPECT_EQ(PowerSupplyStateText(3), QStringLiteral("AKU błąd ładowania:3"));
    EXPECT_EQ(PowerSupplyStateText(6), QStringLiteral("Napięcie wysokie:6"));
    // Codes without a text of their own still show their number, so an unfamiliar state stays
    // visible in the grid.
    EXPECT_EQ(PowerSupplyStateText(7), QStringLiteral("Stan 7"));
    EXPECT_EQ(PowerSupplyStateText(255), QStringLiteral("Stan 255"));
    EXPECT_EQ(KeyfobEventText(0), QString());
    EXPECT_EQ(KeyfobEventText(2), QStringLiteral("Pilot został skasowany"));
    EXPECT_EQ(KeyfobEventText(9), QStringLiteral("Zdarzenie odbiornika pilotów: 9"));
}

TEST_F(OnlineTexts, ShutterRows) {
    ShutterStatus s;
    s.b = {0x40, 57, 0x20 | 0x01};
    // 0x21 holds both faults, 0x20 for the lost link and 0x01 for overload, and only one index can
    // be returned.
    EXPECT_EQ(ShutterFaultIndex(s), 2);   // no link comes before overload
    EXPECT_EQ(ShutterFaultText(2), QStringLiteral("brak połączenia"));
    s.b = {0x00, 57, 0};
    EXPECT_EQ(ShutterFaultIndex(s), 0);   // no shutter, whatever the position says
    EXPECT_EQ(ShutterFaultText(0), QStringLiteral("brak rolety"));
    s.b = {0x40, 57, 0};
    // Present and without faults gives index 9, while index 0 is already taken by a missing
    // shutter.
    EXPECT_EQ(ShutterFaultIndex(s), 9);
    // An index beyond the known texts is printed as a number.
    EXPECT_EQ(ShutterFaultText(10), QStringLiteral("10"));
    s.b = {0x40, 0, 0x01};
    EXPECT_EQ(ShutterImage(s, true), StateImage::Warning);
    s.b = {0xC0, 0, 0};
    EXPECT_EQ(ShutterImage(s, true), StateImage::UpArrow);
    s.b = {0x40, 0x80, 0};
    EXPECT_EQ(ShutterImage(s, false), StateImage::DownArrow);
    EXPECT_EQ(RadioShutterStateText(22), QStringLiteral("brak rolety"));
    EXPECT_EQ(RadioShutterStateText(57), QStringLiteral("ok"));
    EXPECT_EQ(RadioShutterStateText(31), QStringLiteral("Click"));
}

TEST_F(OnlineTexts, SensorRowsAndStates) {
    StatusBlockBuilder b(38);
    // Bit 0x01 marks the sensor as present; 0x02, 0x04 and 0x08 drive the three temperature alarm
    // pictures in that order. Sensor 0 has the first and third, 21.46 rounds to 21.5, and sensor 2
    // has no presence bit, so its value of 5 must not count.
    b.temperature(0, 0x01 | 0x02 | 0x08, 21.46f).temperature(1, 0x01 | 0x20, 5).temperature(2, 0x00, 5);
    b.tvoc(0, 0x01 | 0x10, 300).co2(0, 0x01 | 0x08, 700).humidity(0, 0x01 | 0x04, 48);
    const EnvSensorReadings r = *cut(b).envSensors;
    EnvSensorRow t = EnvSensorRowOf(r, EnvKind::Temperature, 0);
    EXPECT_TRUE(t.present);
    EXPECT_EQ(t.value, QLocale().toString(21.5, 'f', 1));
    EXPECT_EQ(t.state, QStringLiteral("ok"));
    EXPECT_EQ(t.alarms, (std::array<StateImage, 3>{StateImage::Active, StateImage::Normal, StateImage::Active}));
    t = EnvSensorRowOf(r, EnvKind::Temperature, 1);
    // With the supply problem bit 0x20 the value is left blank, although the block does carry a 5.
    EXPECT_EQ(t.value, QString());
    EXPECT_EQ(t.state, QStringLiteral("Problem z zasilaniem"));
    EXPECT_FALSE(EnvSensorRowOf(r, EnvKind::Temperature, 2).present);
    EXPECT_FALSE(EnvSensorRowOf(r, EnvKind::Temperature, 9).present);
    EXPECT_EQ(EnvSensorRowOf(r, EnvKind::Tvoc, 0).value, QString());
    // The same bit depends on the kind of sensor: 0x08 is the third alarm for temperature but a
    // missing sensor for CO2.
    EXPECT_EQ(EnvSensorRowOf(r, EnvKind::Co2, 0).state, QStringLiteral("brak czujnika"));
    const EnvSensorRow h = EnvSensorRowOf(r, EnvKind::Humidity, 0);
    EXPECT_EQ(h.value, QStringLiteral("48"));
    EXPECT_EQ(h.alarms[1], StateImage::Active);
    // Humidity has no third alarm, so its picture is None rather than Normal.
    EXPECT_EQ(h.alarms[2], StateImage::None);

    EXPECT_EQ(ThermostatState(0x80, 7, true), (ImageText{StateImage::Active, QStringLiteral("ON")}));
    EXPECT_EQ(ThermostatState(0x80, 6, true), (ImageText{StateImage::Normal, QStringLiteral("OFF")}));
    // The last argument decides first: an inactive thermostat ignores its bit, even in 0xFF. Index
    // 8 lies outside the byte and gives an empty result.
    EXPECT_EQ(ThermostatState(0xFF, 0, false), (ImageText{StateImage::Inactive, QStringLiteral("nieaktywny")}));
    EXPECT_EQ(ThermostatState(0xFF, 8, true), ImageText{});
}

TEST_F(OnlineTexts, NfcCardLine) {
    NfcCardRecord c;
    // Bytes 0-7 hold the card number and byte 8 says whose it is. The number must print as 16
    // upper-case hex digits with its leading zeros.
    putU64(c.b.data(), 0x00AB00CD00EF0012ull);
    c.b[8] = 0;
    EXPECT_EQ(NfcCardLine(c, QStringLiteral("10:11:12")), QStringLiteral("10:11:12 00AB00CD00EF0012 główny"));
    // 200 is neither a user, the main code (0) nor unrecognised (255), so the line ends after the
    // card number.
    c.b[8] = 200;
    EXPECT_EQ(NfcCardLine(c, QStringLiteral("t")), QStringLiteral("t 00AB00CD00EF0012"));
    c.b[8] = 255;
    EXPECT_EQ(NfcCardLine(c, QStringLiteral("t")), QStringLiteral("t 00AB00CD00EF0012 nierozpoznany"));
    c.b[8] = 17;
    EXPECT_EQ(NfcCardLine(c, QStringLiteral("t")), QStringLiteral("t 00AB00CD00EF0012 użytkownik 17"));
}

TEST(OnlineHelpers, PlaceholdersAreFilledNeverInterpreted) {
    // Inserted text is not scanned again: the "%s" put in for %i stays as it is, and the real %s
    // takes the next argument. %% becomes a single percent sign, and the unknown %x is copied
    // without using up an argument.
    EXPECT_EQ(FillPlaceholders(QStringLiteral("a %i b %s c %% d %x"), {QStringLiteral("%s"), QStringLiteral("x")}),
              QStringLiteral("a %s b x c % d %x"));
    // With too few arguments the remaining placeholder stays in the text; a lone percent sign at
    // the end is kept as well.
    EXPECT_EQ(FillPlaceholders(QStringLiteral("%i %i"), {QStringLiteral("1")}), QStringLiteral("1 %i"));
    EXPECT_EQ(FillPlaceholders(QStringLiteral("end %"), {}), QStringLiteral("end %"));
}

TEST(OnlineHelpers, CellInformationKeepsEveryReceivedCharacter) {
    // A modem reply with echo, blank lines and a closing OK. The formatter must drop the +QENG:
    // prefixes and the quotes but keep the cell fields.
    const QByteArray answer("AT+QENG?\r\r\n+QENG: 1,1\r\n+QENG: 0,\"260\",\"02\",\"1A2B\"\r\n\r\nOK\r\n");
    const QString t = FormatCellInfo(answer, QStringLiteral(" 17.12.26 08:00:00"));
    EXPECT_TRUE(t.startsWith(QStringLiteral(" 17.12.26 08:00:00")));
    EXPECT_TRUE(t.contains(QStringLiteral("1A2B"))) << t.toStdString();
    EXPECT_FALSE(t.contains(QStringLiteral("+QENG:")));
    EXPECT_FALSE(t.contains(QLatin1Char('"')));
    // No closing line break: the last character of the answer is the last of the text.
    EXPECT_EQ(FormatCellInfo("0,260,02,1A2B", QStringLiteral("T ")), QStringLiteral("T 0,260,02,1A2B"));

    // Without a +QENG: in the reply the result is empty, without even the time stamp.
    EXPECT_EQ(FormatLteCellInfo("no cell here", QStringLiteral("T")), QString());
    // Unlike FormatCellInfo, this keeps the prefix and the quotes. Text before the first +QENG: is
    // dropped, and the closing OK leaves just a space.
    EXPECT_EQ(FormatLteCellInfo("junk+QENG: \"servingcell\"\r\nOK\r", QStringLiteral("T\r\n")),
              QStringLiteral("T\r\n+QENG: \"servingcell\"\r\n "));
    EXPECT_EQ(FormatLteCellInfo("+QENG: 1,2,3", QStringLiteral("T ")), QStringLiteral("T +QENG: 1,2,3"));
}

TEST_F(OnlineTexts, SingleModuleRows) {
    KeyfobReceiverStatus k;
    EXPECT_EQ(KeyfobBatteryText(k), QString());   // keyfob 0: the row keeps its text
    k.b = {2, 0x10, 0, 0};
    EXPECT_EQ(KeyfobBatteryText(k), QStringLiteral("niska"));
    // Only number 0 means no keyfob; -1 is stored as 255, is not zero, and so gets a battery text.
    k.b = {uint8_t(-1), 0, 0x40, 0};
    EXPECT_EQ(KeyfobBatteryText(k), QStringLiteral("Ok"));
    EXPECT_EQ(KeyfobSupplyText(k), QStringLiteral("Niskie napięcie zasilania"));

    EXPECT_EQ(TouchPanelLineText(10001), QStringLiteral("przerwa"));
    // For touch panels a break starts above 10000, one step later than in InputValueText, where
    // 10000 is already a break.
    EXPECT_EQ(TouchPanelLineText(10000), LineValueText(10000));
    EXPECT_EQ(TouchPanelLineText(1500), LineValueText(1500));

    // The last two rows have three outcomes, none, ok and fault, and 0x11 shows a fault in one
    // beside ok in the other.
    EXPECT_EQ(EnvModuleRows(0x00), (QStringList{"wewnętrzny", "ok", "ok", "brak", "brak"}));
    EXPECT_EQ(EnvModuleRows(0x3F), (QStringList{"WQD-1", "awaria", "awaria", "awaria", "awaria"}));
    EXPECT_EQ(EnvModuleRows(0x11), (QStringList{"wewnętrzny", "ok", "ok", "awaria", "ok"}));

    IoNodeStatus n;
    // Byte 9 holds the node's output and byte 14 its input event. An unknown output value is shown
    // as a number, while an unknown event gives no text.
    n.b[9] = 255;
    EXPECT_EQ(PlcNodeOutput(n), (ImageText{StateImage::Tamper, QString()}));
    n.b[9] = 1;
    EXPECT_EQ(PlcNodeOutput(n).image, StateImage::Active);
    n.b[9] = 9;
    EXPECT_EQ(PlcNodeOutput(n), (ImageText{StateImage::None, QStringLiteral("9")}));
    n.b[14] = 161;
    EXPECT_EQ(PlcInputEventText(n), QStringLiteral("Nac.długie"));
    n.b[14] = 7;
    EXPECT_EQ(PlcInputEventText(n), QString());
}

// Two consecutive ticks of the simulated panel must differ in inputs, troubles and alarms, for the
// smallest and the largest block alike. Other tests can then see a display change from one poll to
// the next.
TEST(OnlineStatus, TheBusySimulatedPanelMovesEverySecond) {
    for (int firmware : {14, 38}) {
        const OnlineStatus a = CutOnlineStatus(sim::BusyPanelBlock(firmware, 1), firmware);
        const OnlineStatus b = CutOnlineStatus(sim::BusyPanelBlock(firmware, 2), firmware);
        ASSERT_TRUE(a.system && b.system);
        EXPECT_NE(a.system->masks().inputsViolated, b.system->masks().inputsViolated);
        EXPECT_NE(a.system->troubleFlags(), b.system->troubleFlags());
        EXPECT_NE(a.system->alarmWord(), b.system->alarmWord());
        for (int slot : {0, 4, 5, 6, 7, 8, 14, 18, 26, 28, 32, 39}) EXPECT_TRUE(a.ModulePresent(slot)) << slot;
        EXPECT_EQ(a.thermostatStates.has_value(), firmware >= 38);
    }
}
