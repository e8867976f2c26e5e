// The older radio module: the decoding of its frames, the gates of the decoding, the texts
// of its readings and the bytes of its requests.
#include <gtest/gtest.h>

#include <vector>

#include "protocol/old_radio.h"
#include "protocol/online_status.h"
#include "sim/sim_status.h"
#include "support/page_fixture.h"

using namespace kyr;

namespace {

using Frame = std::array<uint8_t, OldRadioStatusSize>;

// A status frame: every device flag byte, the module state and the remote event.
Frame statusFrame(uint8_t flags0, uint8_t state0, int8_t noise, std::array<uint8_t, 3> event = {}) {
    // Bytes 0-15 are the flags of the sixteen devices, of which device 0 alone is set here. Byte
    // 17 is the supply in tenths of a volt, so 121 is 12.1 V, and bytes 19-21 hold the remote's
    // number, its buttons with the signal level, and the event code.
    Frame f{};
    f[0] = flags0;
    f[16] = state0;
    f[17] = 121;
    f[18] = uint8_t(noise);
    std::copy(event.begin(), event.end(), f.begin() + 19);
    f[OldRadioFrameKindByte] = 's';
    return f;
}

// A device frame: device 0 a motion detector at -60 dBm, the others empty.
Frame deviceFrame(uint8_t kind) {
    Frame f{};
    // Each device takes six bytes with its type in the last one. Type 0 is a motion detector, so a
    // slot left at zero would count as a device; the empty type has to be written first, and f[5]
    // = 0 below then brings device 0 back.
    for (int i = 0; i < OldRadioDeviceCount; ++i) f[size_t(6 * i + 5)] = OldRadioEmptyType;
    f[0] = 0x40;               // pulse index 1
    f[1] = uint8_t(6 << 2);    // sensitivity 6
    f[2] = 31;
    f[3] = uint8_t(-60);
    f[4] = 88;
    f[5] = 0;
    // The sixteen records end at byte 95; the reporting interval follows them.
    f[96] = 90;
    f[OldRadioFrameKindByte] = kind;
    return f;
}

// Goes round the status block, so a test can pair any frame with any module version. Versions are
// in tenths: 25 is 2.5.
OldRadioPoll pollWith(const Frame& f, int software) {
    OldRadioPoll p;
    p.moduleSoftware = software;
    p.frame = f;
    return p;
}

// The image after the first five decodings, which take no frame.
OldRadioImage settled() {
    OldRadioImage image;
    InitOldRadioImage(image);
    // Polls without a frame still count. Afterwards the frame gate is open, the temperature rhythm
    // stands at five decodings, and the wait after a command is over, because its counter starts
    // at 8 and not at 0.
    for (int k = 0; k < 5; ++k) DecodeOldRadioStatus(image, OldRadioPoll{});
    return image;
}

} // namespace

// The kinds 's' and 'f' are taken at their word for old and new modules alike. For another kind
// byte the version decides: up to 25 it is a device frame, from 26 on a status frame.
TEST(OldRadioStatus, FrameKindFollowsTheModuleVersion) {
    struct Case {
        uint8_t kind;
        int software;
        OldRadioFrame expected;
    } const cases[] = {
        {'s', 20, OldRadioFrame::Status}, {'f', 20, OldRadioFrame::Full},   {'s', 30, OldRadioFrame::Status},
        {'f', 30, OldRadioFrame::Full},   {0, 25, OldRadioFrame::Device},   {'x', 24, OldRadioFrame::Device},
        {0, 26, OldRadioFrame::Status},   {'d', 40, OldRadioFrame::Status},
    };
    for (const Case& c : cases)
        EXPECT_EQ(OldRadioFrameKind(c.kind, c.software), c.expected) << int(c.kind) << " " << c.software;
}

TEST(OldRadioStatus, NoFramesFromAPanelBelowFirmware30) {
    // The poll of an older panel has no frame field: nothing turns into devices, whatever
    // the module's version (an all-zero frame would read as sixteen motion detectors).
    for (int firmware : {14, 29}) {
        sim::StatusBlockBuilder b(firmware);
        // Version 20 would take any kind byte as a device frame, so it is the panel's firmware,
        // not the module, that has to keep the frame out.
        b.module(4, 20).oldRadioStatusByte(5, 0);
        const OnlineStatus s = CutOnlineStatus(b.bytes(), firmware);
        const OldRadioPoll poll = OldRadioPollOf(s);
        EXPECT_FALSE(poll.frame) << firmware;
        OldRadioImage image = settled();
        // The device pass runs on every second opportunity, so several decodings are needed to
        // show that it is not merely resting.
        for (int k = 0; k < 4; ++k) {
            const OldRadioPasses p = DecodeOldRadioStatus(image, poll);
            EXPECT_EQ(p.frame, OldRadioFrame::None);
            EXPECT_FALSE(p.devicePass);
            EXPECT_TRUE(p.appeared.empty());
        }
        for (const OldRadioDevice& d : image.devices) EXPECT_TRUE(d.empty()) << firmware;
    }
}

TEST(OldRadioStatus, FramesOfFirmware30ByModuleVersion) {
    // Module 2.5 sends device frames of any kind byte; a newer one status frames.
    sim::StatusBlockBuilder b(30);
    b.module(4, 25);
    const Frame f = deviceFrame(0);
    // The frame travels through the panel's status block here, so the cutting of the block and
    // OldRadioPollOf are tested along with the decoding.
    for (int i = 0; i < OldRadioStatusSize; ++i) b.oldRadioStatusByte(i, f[size_t(i)]);
    const OnlineStatus s = CutOnlineStatus(b.bytes(), 30);
    OldRadioPoll poll = OldRadioPollOf(s);
    ASSERT_TRUE(poll.frame);
    EXPECT_EQ(poll.moduleSoftware, 25);

    OldRadioImage old = settled();
    OldRadioPasses p = DecodeOldRadioStatus(old, poll);
    EXPECT_EQ(p.frame, OldRadioFrame::Device);
    EXPECT_TRUE(p.devicePass);
    EXPECT_TRUE(p.fillSettings);
    // Device 0 was empty in the settled image and is filled now; the fifteen slots with the empty
    // type are not reported.
    EXPECT_EQ(p.appeared, std::vector<int>{0});
    EXPECT_EQ(old.devices[0].type(), 0);
    EXPECT_EQ(old.devices[0].sensitivity(), 6);
    EXPECT_EQ(old.devices[0].pulseIndex(), 1);
    EXPECT_EQ(old.devices[0].rssi(), -60);
    EXPECT_EQ(old.reportedInterval, 90);
    // Empty devices add no points. What remains is series 0 for device 0 and series 16, the first
    // number after the device series 0-15.
    ASSERT_EQ(p.plot.size(), 2u);
    EXPECT_EQ(p.plot[0], (OldRadioPlotPoint{0, false, -60}));
    EXPECT_EQ(p.plot[1].series, 16);

    // The same bytes with the version raised from 25 to 26 are read as a status frame. A fresh
    // image is needed, as the first one already holds device 0.
    poll.moduleSoftware = 26;
    OldRadioImage newer = settled();
    p = DecodeOldRadioStatus(newer, poll);
    EXPECT_EQ(p.frame, OldRadioFrame::Status);
    EXPECT_TRUE(p.statusPass);
    EXPECT_FALSE(p.devicePass);
    for (const OldRadioDevice& d : newer.devices) EXPECT_TRUE(d.empty());
}

TEST(OldRadioStatus, StatusFrameFillsFlagsStateAndEvent) {
    OldRadioImage image = settled();
    // 0x20 is program mode and 0x10 the open tamper. The event is remote 3, then 0x81 for button 0
    // at signal level 2, then event code 4.
    const Frame f = statusFrame(OldRadioFlag::Programmed | OldRadioFlag::NoLink, 0x20 | 0x10, -80, {3, 0x81, 4});
    const OldRadioPasses p = DecodeOldRadioStatus(image, pollWith(f, 30));
    EXPECT_TRUE(p.statusPass);
    EXPECT_EQ(image.deviceFlags[0], OldRadioFlag::Programmed | OldRadioFlag::NoLink);
    EXPECT_TRUE(image.moduleState.programMode());
    EXPECT_TRUE(image.moduleState.tamperOpen());
    EXPECT_EQ(image.moduleState.supplyTenths(), 121);
    EXPECT_EQ(image.moduleState.noise(), -80);
    // The settled image was not in program mode, so this first status frame counts as a change.
    EXPECT_TRUE(p.programModeChanged);
    EXPECT_TRUE(p.remoteShown);
    EXPECT_EQ(image.remoteEvent.remote(), 3);
    EXPECT_TRUE(image.remoteEvent.buttonPressed(0));
    EXPECT_EQ(image.remoteEvent.signalLevel(), 2);
    EXPECT_EQ(p.events, std::vector<int>{4});
}

TEST(OldRadioStatus, EventAnnouncedOncePerChange) {
    OldRadioImage image = settled();
    const Frame f = statusFrame(0, 0, -100, {0, 0, 12});
    EXPECT_EQ(DecodeOldRadioStatus(image, pollWith(f, 30)).events, std::vector<int>{12});
    // The image remembers the last code, so a panel that repeats its frame in poll after poll does
    // not repeat the announcement.
    for (int k = 0; k < 3; ++k) EXPECT_TRUE(DecodeOldRadioStatus(image, pollWith(f, 30)).events.empty());
    const Frame other = statusFrame(0, 0, -100, {0, 0, 1});
    EXPECT_EQ(DecodeOldRadioStatus(image, pollWith(other, 30)).events, std::vector<int>{1});
    // Codes outside 1-20 are never announced.
    const Frame odd = statusFrame(0, 0, -100, {0, 0, 21});
    // 21 differs from the 1 before it, so it is the range check and not the memory of the last
    // code that silences it.
    EXPECT_TRUE(DecodeOldRadioStatus(image, pollWith(odd, 30)).events.empty());
}

TEST(OldRadioStatus, FullFrameWithARemoteSkipsTheDevicePass) {
    OldRadioImage image = settled();
    Frame f = deviceFrame('f');
    // Bytes 97-102 are the six button settings, with the function in the low nibble and the zone
    // in the high one. Byte 103 is the remote they belong to, 0 for none.
    f[97] = 0x14;   // button A: function 4, zone 1
    f[102] = 1;     // buzzer
    f[103] = 2;     // remote 2
    OldRadioPasses p = DecodeOldRadioStatus(image, pollWith(f, 30));
    EXPECT_EQ(p.frame, OldRadioFrame::Full);
    EXPECT_FALSE(p.devicePass);
    EXPECT_TRUE(p.remoteShown);
    EXPECT_EQ(image.buttonConfig[0], 0x14);
    EXPECT_EQ(image.buttonConfig[5], 1);
    f[103] = 0;
    p = DecodeOldRadioStatus(image, pollWith(f, 30));
    // The skipped pass did not use up a turn. Had it done so, this second decoding would be the
    // resting one, as in the alternation of DevicePassRunsEverySecondOpportunity.
    EXPECT_TRUE(p.devicePass);
    EXPECT_TRUE(p.remoteCleared);
}

TEST(OldRadioStatus, DevicePassRunsEverySecondOpportunity) {
    OldRadioImage image = settled();
    const Frame f = deviceFrame(0);
    std::vector<bool> ran;
    // The five decodings without a frame in settled() take no turn either, so the first one with a
    // frame runs the pass.
    for (int k = 0; k < 4; ++k) ran.push_back(DecodeOldRadioStatus(image, pollWith(f, 20)).devicePass);
    EXPECT_EQ(ran, (std::vector<bool>{true, false, true, false}));
}

TEST(OldRadioStatus, DeviceAppearingInProgramModeIsAnnounced) {
    OldRadioImage image = settled();
    // Program mode is known from status frames and kept in the image; the full frame that follows
    // brings the device but not the mode.
    DecodeOldRadioStatus(image, pollWith(statusFrame(0, 0x20, -100), 30));
    const OldRadioPasses p = DecodeOldRadioStatus(image, pollWith(deviceFrame('f'), 30));
    EXPECT_EQ(p.appeared, std::vector<int>{0});
    // No frame carried this code. The decoder adds event 20, the text for an added device, by
    // itself.
    EXPECT_EQ(p.events, std::vector<int>{20});
}

TEST(OldRadioStatus, DeviceWithoutLinkLeavesAGap) {
    OldRadioImage image = settled();
    // The NoLink flag comes with the status frame and stays in the image until the device pass of
    // the next frame uses it.
    DecodeOldRadioStatus(image, pollWith(statusFrame(OldRadioFlag::Programmed | OldRadioFlag::NoLink, 0, -100), 30));
    const OldRadioPasses p = DecodeOldRadioStatus(image, pollWith(deviceFrame('f'), 30));
    ASSERT_FALSE(p.plot.empty());
    // The device record still says -60 dBm, but the point becomes a gap with value 0, so a stale
    // reading is not drawn.
    EXPECT_EQ(p.plot[0], (OldRadioPlotPoint{0, true, 0}));
}

TEST(OldRadioStatus, GatesAfterADelete) {
    // The first five decodings after a start or a detector deletion take no frame; the
    // remote-control row still comes from the stored event.
    OldRadioImage image;
    InitOldRadioImage(image);
    const Frame f = deviceFrame(0);
    for (int k = 0; k < 5; ++k) EXPECT_EQ(DecodeOldRadioStatus(image, pollWith(f, 20)).frame, OldRadioFrame::None) << k;
    EXPECT_EQ(DecodeOldRadioStatus(image, pollWith(f, 20)).frame, OldRadioFrame::Device);

    NoteOldRadioRequest(image, OldRadioDeleteDetector);
    EXPECT_EQ(image.pollsSinceDelete, 0);
    // Set by hand because the closed gate lets no frame in that could bring an event. Remote 5
    // must stay shown through all five decodings.
    image.remoteEvent.b = {5, 0, 0};
    for (int k = 0; k < 5; ++k) {
        const OldRadioPasses p = DecodeOldRadioStatus(image, pollWith(f, 20));
        EXPECT_EQ(p.frame, OldRadioFrame::None) << k;
        EXPECT_FALSE(p.devicePass);
        EXPECT_EQ(p.remoteShown, true);
    }
    EXPECT_EQ(DecodeOldRadioStatus(image, pollWith(f, 20)).frame, OldRadioFrame::Device);

    // Deleting all detectors closes the gate just as deleting one does, here straight after a
    // frame had been taken.
    NoteOldRadioRequest(image, OldRadioDeleteAllDetectors);
    EXPECT_EQ(DecodeOldRadioStatus(image, pollWith(f, 20)).frame, OldRadioFrame::None);
}

TEST(OldRadioStatus, SwitchesFollowOnlyTenDecodingsAfterACommand) {
    OldRadioImage image = settled();
    const Frame f = statusFrame(0, 0x40, -100);
    NoteOldRadioRequest(image, OldRadioWalkTestOn);
    // A request sets the count back, and ten decodings pass before the switches may follow the
    // panel again; the eleventh is the first that does. This keeps a frame from before the command
    // from moving a switch back.
    for (int k = 1; k <= 10; ++k) EXPECT_FALSE(DecodeOldRadioStatus(image, pollWith(f, 30)).slidersFollow) << k;
    EXPECT_TRUE(DecodeOldRadioStatus(image, pollWith(f, 30)).slidersFollow);
    // At start the counter stands at 8: the switches follow from the third decoding on.
    OldRadioImage fresh;
    InitOldRadioImage(fresh);
    EXPECT_EQ(fresh.pollsSinceCommand, 8);
}

TEST(OldRadioStatus, NoLinkEndsTheDecoding) {
    OldRadioImage image = settled();
    OldRadioPoll poll = pollWith(deviceFrame(0), 20);
    // Without this flag the same poll would fill device 0: the gate is open and module 20 takes
    // the frame as a device frame.
    poll.noLink = true;
    const OldRadioPasses p = DecodeOldRadioStatus(image, poll);
    EXPECT_TRUE(p.noLink);
    EXPECT_FALSE(p.devicePass);
    EXPECT_FALSE(p.tempPass);
    for (const OldRadioDevice& d : image.devices) EXPECT_TRUE(d.empty());
}

TEST(OldRadioStatus, TemperaturePassEveryTenthDecoding) {
    OldRadioImage image = settled();   // five decodings so far
    std::array<uint8_t, OldRadioTemperatureSize> t{};
    t[5] = 1;   // sensor 1 present
    // There is no frame in this poll; temperatures are decoded independently of the frames.
    OldRadioPoll poll;
    poll.temperatures = t;
    std::vector<int> passes;
    for (int k = 5; k < 25; ++k)
        if (DecodeOldRadioStatus(image, poll).tempPass) passes.push_back(k);
    EXPECT_EQ(passes, (std::vector<int>{10, 20}));
    EXPECT_EQ(image.tempSensors[0].state(), 1);
    // In program mode every second decoding.
    image.lastProgramMode = true;
    // The mode is set directly because no status frame arrives to set it. Decodings 25, 27 and 29
    // come from the every-second rule and 30 from the every-tenth rule, which stays in force, so
    // two passes can follow each other directly.
    passes.clear();
    for (int k = 25; k < 31; ++k)
        if (DecodeOldRadioStatus(image, poll).tempPass) passes.push_back(k);
    EXPECT_EQ(passes, (std::vector<int>{25, 27, 29, 30}));
}

TEST(OldRadioTexts, RssiQualityBounds) {
    test::LoadProgramTexts();
    struct Case {
        int rssi;
        const char* text;
    } const cases[] = {{0, "Doskonały"}, {-50, "Doskonały"}, {-51, "Dobry"}, {-70, "Dobry"}, {-71, "Słaby"},
                       {-90, "Słaby"},   {-91, "Znikomy"},   {-128, "Znikomy"}};
    // Each bound belongs to the better text: -50 is still "Doskonały" and -51 is the first
    // "Dobry".
    for (const Case& c : cases) EXPECT_EQ(RssiQualityText(c.rssi), QString::fromUtf8(c.text)) << c.rssi;
}

TEST(OldRadioTexts, DeviceCells) {
    test::LoadProgramTexts();
    OldRadioDevice d;
    // Byte 2 is the battery in tenths of a volt: 29 is shown as "<3V", and 30 is the first value
    // shown as a number, "3.00".
    d.b = {0, 0, 29, uint8_t(-60), 77, 0};
    OldRadioDeviceCells c = OldRadioDeviceCellsOf(d, OldRadioFlag::Programmed);
    EXPECT_EQ(c.type, QStringLiteral("PIR"));
    EXPECT_EQ(c.quality, QStringLiteral("Dobry"));
    EXPECT_EQ(c.rssi, QStringLiteral("-60"));
    EXPECT_EQ(c.battery, QStringLiteral("<3V"));
    d.b[2] = 30;
    EXPECT_EQ(OldRadioDeviceCellsOf(d, 0).battery, QStringLiteral("3.00"));
    // The flag outweighs the reading: byte 3 still holds -60.
    EXPECT_EQ(OldRadioDeviceCellsOf(d, OldRadioFlag::NoLink).rssi, QStringLiteral("---"));
    d.b[5] = 11;
    c = OldRadioDeviceCellsOf(d, 0);
    EXPECT_EQ(c.type, QStringLiteral("???"));
    EXPECT_FALSE(c.readings);
    EXPECT_EQ(OldRadioEventText(20), QStringLiteral("Urządzenie zostało dodane"));
    // 7 lies within the announced range 1-20 and still has no text, so an announced event may come
    // with an empty one.
    EXPECT_TRUE(OldRadioEventText(7).isEmpty());
}

TEST(OldRadioSettings, DetectorCellsAreCheckedAgainstTheirLists) {
    test::LoadProgramTexts();
    // The cells become list positions: PULSE 3 is index 2 and 30kg is index 1. The last argument
    // is the old byte, whose top bit survives, as the 0x80 in the next check shows.
    EXPECT_EQ(OldRadioConfigFromTexts("5", "PULSE 3", "30kg", 0), OldRadioConfigByte(5, 2, 1, 0));
    EXPECT_EQ(OldRadioConfigFromTexts("0", "PULSE 1", "12kg", 0x80), uint8_t(0x80 | (1 << 3)));
    // Texts outside their lists are refused, never stored as all ones.
    EXPECT_FALSE(OldRadioConfigFromTexts("5", "PULSE 9", "30kg", 0));
    // Each refused call has one wrong cell beside two that are accepted elsewhere, so the refusal
    // can be put down to that cell.
    EXPECT_FALSE(OldRadioConfigFromTexts("5", "PULSE 1", "", 0));
    EXPECT_FALSE(OldRadioConfigFromTexts("x", "PULSE 1", "12kg", 0));
    EXPECT_FALSE(OldRadioConfigFromTexts("9", "PULSE 1", "12kg", 0));
    EXPECT_EQ(OldRadioFixedConfigByte(0x80), 0x80 | (8 << 3));
    // -1 means no list item; 7 is the last value that has one.
    EXPECT_EQ(OldRadioNibbleItem(7), 7);
    EXPECT_EQ(OldRadioNibbleItem(8), -1);
}

TEST(OldRadioRequests, BytesOfEverySubCommand) {
    using R = std::optional<OldRadioRequest>;
    // The rest of the request is zero-filled, so the comparison also proves that no stray bytes
    // follow the command and its number.
    auto expect = [](std::initializer_list<uint8_t> head) {
        OldRadioRequest r{};
        std::copy(head.begin(), head.end(), r.begin());
        return R(r);
    };
    // Numbers count from 1: detectors go up to 16 and temperature sensors up to 4. The two
    // builders refuse each other's commands, so a delete of one detector cannot go out without its
    // number. A refusal is nullopt, which compares equal to an expected nullopt.
    struct Case {
        const char* name;
        R request, expected;
    } const cases[] = {
        {"program off", OldRadioPlainRequest(OldRadioProgramOff), expect({0})},
        {"program on", OldRadioPlainRequest(OldRadioProgramOn), expect({1})},
        {"walk test off", OldRadioPlainRequest(OldRadioWalkTestOff), expect({2})},
        {"walk test on", OldRadioPlainRequest(OldRadioWalkTestOn), expect({3})},
        {"delete all detectors", OldRadioPlainRequest(OldRadioDeleteAllDetectors), expect({4})},
        {"delete detector 16", OldRadioNumberRequest(OldRadioDeleteDetector, 16), expect({5, 16})},
        {"delete remote 3", OldRadioNumberRequest(OldRadioDeleteRemote, 3), expect({8, 3})},
        {"delete all remotes", OldRadioPlainRequest(OldRadioDeleteAllRemotes), expect({9})},
        {"delete temperature sensor 4", OldRadioNumberRequest(OldRadioDeleteTempSensor, 4), expect({10, 4})},
        {"delete all temperature sensors", OldRadioPlainRequest(OldRadioDeleteAllTempSensors), expect({11})},
        {"detector 0", OldRadioNumberRequest(OldRadioDeleteDetector, 0), std::nullopt},
        {"detector 17", OldRadioNumberRequest(OldRadioDeleteDetector, 17), std::nullopt},
        {"remote 17", OldRadioNumberRequest(OldRadioDeleteRemote, 17), std::nullopt},
        {"temperature sensor 5", OldRadioNumberRequest(OldRadioDeleteTempSensor, 5), std::nullopt},
        {"number on a plain command", OldRadioNumberRequest(OldRadioProgramOn, 1), std::nullopt},
        {"plain delete one", OldRadioPlainRequest(OldRadioDeleteDetector), std::nullopt},
        {"unused 7", OldRadioPlainRequest(OldRadioCommand(7)), std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(c.request, c.expected) << c.name;
}

TEST(OldRadioRequests, ConfigurationCarriesIntervalDevicesAndButtons) {
    std::array<uint8_t, OldRadioDeviceCount> devices{};
    // Every device gets a different byte, 0x20 to 0x2F, so a swapped or shifted entry would show.
    for (int i = 0; i < OldRadioDeviceCount; ++i) devices[size_t(i)] = uint8_t(0x20 + i);
    const std::array<uint8_t, 6> buttons{0x04, 0x15, 0x26, 0x37, 0x00, 0x01};
    for (int interval : {30, 60, 90}) {
        const auto r = OldRadioConfigRequest(interval, devices, buttons);
        ASSERT_TRUE(r);
        EXPECT_EQ((*r)[0], 6);
        EXPECT_EQ((*r)[1], interval);
        // Sub-command and interval come first, the sixteen device bytes fill 2-17 and the six
        // button bytes 18-23.
        EXPECT_TRUE(std::equal(devices.begin(), devices.end(), r->begin() + 2));
        EXPECT_TRUE(std::equal(buttons.begin(), buttons.end(), r->begin() + 18));
    }
    // An interval between the permitted ones is refused, not rounded to a neighbour.
    EXPECT_FALSE(OldRadioConfigRequest(45, devices, buttons));
    EXPECT_EQ(OldRadioIntervalItem(60), 1);
    EXPECT_EQ(OldRadioIntervalItem(0), -1);
}

TEST(OldRadioRequests, ConfirmationTexts) {
    test::LoadProgramTexts();
    EXPECT_EQ(OldRadioConfirmationText(0), QStringLiteral("Tryb programowania wyłączony"));
    EXPECT_EQ(OldRadioConfirmationText(6), QStringLiteral("Ustawienia zostały zmienione"));
    // 8 to 11 are real sub-commands, yet they have no confirmation text; a caller has to expect an
    // empty string for them.
    for (int c : {7, 8, 9, 10, 11, -1}) EXPECT_TRUE(OldRadioConfirmationText(c).isEmpty()) << c;
}
