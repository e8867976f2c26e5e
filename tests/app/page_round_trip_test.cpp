// Showing the records on the pages and storing the pages back, with no edit in between,
// must give back every byte: otherwise a write rewrites fields nobody touched and sends
// banks that did not change. Run through the real main window with all its pages.
#include <gtest/gtest.h>

#include "image/panel_records.h"

#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <QSpinBox>
#include <cstring>
#include <functional>

#include "image/bytes.h"
#include "image/crc16.h"
#include "image/input_records.h"
#include "image/module_tab_records.h"
#include "image/output_records.h"
#include "image/timer_records.h"
#include "image/settings_image.h"
#include "image/settings_records.h"
#include "image/texts.h"
#include "support/random_panel.h"
#include "support/settings_fixture.h"

using namespace kyr;
using namespace kyr::test;

namespace {

using Snapshot = std::map<std::string, std::vector<uint8_t>>;

Snapshot snapshotOf(SettingsRecords& records) {
    Snapshot s;
    auto take = [&](std::string_view name) {
        const std::span<uint8_t> r = RecordOf(records, name);
        s[std::string(name)] = std::vector<uint8_t>(r.begin(), r.end());
    };
    for (const SectionLayout& l : SectionList) take(l.name);
    for (std::string_view name : OptionalSections) take(name);
    return s;
}

// Every changed byte as "SECTION+offset: before -> after", at most a few per section.
std::string differences(const Snapshot& before, const Snapshot& after) {
    std::ostringstream out;
    for (const auto& [name, bytes] : before) {
        const std::vector<uint8_t>& now = after.at(name);
        int shown = 0;
        for (size_t k = 0; k < bytes.size() && k < now.size(); ++k) {
            if (bytes[k] == now[k]) continue;
            if (++shown > 12) {
                out << name << ": more...\n";
                break;
            }
            out << name << '+' << k << ": " << std::hex << int(bytes[k]) << " -> " << int(now[k]) << std::dec << '\n';
        }
    }
    return out.str();
}

} // namespace

struct PageRoundTrip : SettingsFixture {
    // Shows the current records, stores them back, and reports what changed.
    std::string showAndStore() {
        SettingsRecords& records = okno->model().records;
        const Snapshot before = snapshotOf(records);
        okno->codecs().SettingsToGUI();
        okno->codecs().GUIToSettings();
        return differences(before, snapshotOf(records));
    }
};

TEST_F(PageRoundTrip, TheProgramsOwnDefaultsComeBackUnchanged) {
    Tokno& w = startWindow();
    w.codecs().Nowy();
    // Every store builds the touch panels' label table from the names: from then on it
    // stays as built.
    BuildPanelLabelTables(w.model().records);
    EXPECT_EQ(showAndStore(), std::string());
    // Stored once more right away: still the same.
    SettingsRecords& records = w.model().records;
    const Snapshot before = snapshotOf(records);
    w.codecs().GUIToSettings();
    EXPECT_EQ(differences(before, snapshotOf(records)), std::string());
}

TEST_F(PageRoundTrip, AnImageReadFromThePanelComesBackUnchanged) {
    startWindow();
    startSimulator(sim::SimConfig(), sim::SimFraming::Xmodem);
    ASSERT_TRUE(connectUsb());
    ASSERT_TRUE(readSettings());
    // The read already showed the records: storing them changes nothing (the label
    // table, never loaded, is the one a store builds from the names).
    SettingsRecords& records = okno->model().records;
    BuildPanelLabelTables(records);
    const Snapshot read = snapshotOf(records);
    okno->codecs().GUIToSettings();
    EXPECT_EQ(differences(read, snapshotOf(records)), std::string());
    EXPECT_EQ(showAndStore(), std::string());
    // And the image rebuilt from them is the panel's, bank for bank.
    okno->model().container.BuildSettingsImage();
    EXPECT_TRUE(banksEqualSimulator());
}

// Values read from a panel that the pages' controls cannot show as they are: each is shown
// at the control's nearest limit (or as the nearest thing the control has), and stored
// without an edit, every byte of every section stays as read.
TEST_F(PageRoundTrip, ValuesNoControlCanShowStayAsRead) {
    Tokno& w = startWindow();
    SettingsRecords& records = w.model().records;
    struct Case {
        const char* name;
        std::function<void(SettingsRecords&)> set;
    } const cases[] = {
        {"door phone earphone gain 0 (1-100)", [](SettingsRecords& r) { r.doorPhone[offsetof(DoorPhoneSettings, earphoneGain)] = 0; }},
        {"door phone microphone gain 200 (0-16)",
         [](SettingsRecords& r) { r.doorPhone[offsetof(DoorPhoneSettings, microphoneGain)] = 200; }},
        {"input sensitivity 50 ms (100-60000)", [](SettingsRecords& r) { r.inputs.input[0].sensitivity = 50; }},
        {"input driven by output 77 (1-40)",
         [](SettingsRecords& r) {
             SetLineKind(r.inputs.input[0], LineOutputDriven);
             r.inputs.input[0].sensitivity = 77;
         }},
        {"input zone bytes 5 and 2", [](SettingsRecords& r) { std::memcpy(r.inputs.input[0].zones, "\x05\x00\x00\x02", 4); }},
        {"input without a zone", [](SettingsRecords& r) { std::memset(r.inputs.input[0].zones, 0, 4); }},
        {"input times beyond 600", [](SettingsRecords& r) {
             r.inputs.input[0].maxViolationTime = 601;
             r.inputs.input[0].inputDelay = 65535;
         }},
        {"output on-time beyond the maximum", [](SettingsRecords& r) { r.outputs.output[0].onTime = MaxOnTime + 1; }},
        {"output zone byte 3", [](SettingsRecords& r) { r.outputs.output[0].zones[1] = 3; }},
        {"monitoring flags neither 0 nor 1",
         [](SettingsRecords& r) {
             r.monitoringConfig.enabled = 7;
             r.monitoringConfig.packetEncryption = 3;
             r.monitoringConfig.noSessionMonitoring = 0x80;
         }},
        {"monitoring key form 2", [](SettingsRecords& r) { r.monitoringConfig.keyIsHex = 2; }},
        {"options PIN of two digits", [](SettingsRecords& r) { std::memcpy(r.generalOptions.simPin, "12\0\0\0", 5); }},
        {"static IP flag 5", [](SettingsRecords& r) { r.wifiSettings.staticIp = 5; }},
        {"timer count 250 (20 entries)", [](SettingsRecords& r) {
             r.timers.timer[1].mode = TimerMode::Daily;
             r.timers.timer[1].count = 250;
         }},
    };
    for (const Case& c : cases) {
        w.codecs().Nowy();
        BuildPanelLabelTables(records);
        c.set(records);
        const Snapshot read = snapshotOf(records);
        w.codecs().SettingsToGUI();
        w.codecs().GUIToSettings();
        EXPECT_EQ(differences(read, snapshotOf(records)), std::string()) << c.name;
    }
    // Edited, the door phone's gain is stored as the installer set it.
    w.codecs().Nowy();
    records.doorPhone[offsetof(DoorPhoneSettings, earphoneGain)] = 0;
    w.codecs().SettingsToGUI();
    auto* gain = w.findChild<QSpinBox*>(QStringLiteral("doorphone_earphone"));
    ASSERT_NE(gain, nullptr);
    EXPECT_EQ(gain->value(), 1);
    gain->setValue(30);
    w.codecs().GUIToSettings();
    EXPECT_EQ(records.doorPhone[offsetof(DoorPhoneSettings, earphoneGain)], 30);
}

namespace {

// "SECTION+offset" of an image byte, "header+n", "bank b+n" for a gap, as the
// directory of `header` places them.
std::string placeOf(const uint8_t* header, int at) {
    if (at < HeaderOffsetInImage) return "length+" + std::to_string(at);
    if (at < BankOffsetInImage(0)) return "header+" + std::to_string(at - HeaderOffsetInImage);
    if (at >= ImageCrcOffset) return "crc+" + std::to_string(at - ImageCrcOffset);
    const int bank = (at - BankOffsetInImage(0)) / BankSize, inBank = (at - BankOffsetInImage(0)) % BankSize;
    for (int row = 0; row < UsableSectionCount(header, bank); ++row) {
        const ImageSection s = GetImageSection(header, bank, row);
        if (inBank >= s.offset && inBank < s.offset + s.length)
            return std::string(s.name, strnlen(s.name, 8)) + '+' + std::to_string(inBank - s.offset);
    }
    return "bank " + std::to_string(bank) + " gap+" + std::to_string(inBank);
}

// Fields whose random values no control of the pages can show as they are (numbers
// beyond their editors' ranges, flag bytes neither 0 nor 1, a PIN of another length, a
// damaged timer count): "SECTION", offset and size in the record.
struct RecordPart {
    std::string_view section;
    std::size_t offset, size;
};

std::vector<RecordPart> valuesNoControlShows(SettingsRecords& r) {
    std::vector<RecordPart> parts;
    auto add = [&](std::string_view section, const void* field, std::size_t size) {
        const std::span<uint8_t> record = RecordOf(r, section);
        parts.push_back({section, std::size_t(static_cast<const uint8_t*>(field) - record.data()), size});
    };
    const DoorPhoneSettings& door = *reinterpret_cast<const DoorPhoneSettings*>(r.doorPhone.data());
    for (const uint8_t* b : {&door.redirection, &door.redirectionDelay, &door.maker, &door.impedance, &door.echoLevel,
                             &door.microphoneGain, &door.earphoneGain})
        add("DPX1", b, 1);
    for (InputRecord& in : r.inputs.input) {
        add("INPUT", &in.zones, sizeof in.zones);
        add("INPUT", &in.lockAfterAlarm, 1);
        add("INPUT", &in.sensitivity, 2);
        add("INPUT", &in.maxViolationTime, 6);   // with the quiet time and the delay
    }
    for (OutputRecord& out : r.outputs.output) {
        add("OUT", &out.onTime, sizeof out.onTime);
        add("OUT", &out.zones, sizeof out.zones);
    }
    MonitoringConfig& m = r.monitoringConfig;
    add("GPRSCFG", &m.enabled, 1);
    add("GPRSCFG", &m.packetEncryption, 1);
    add("GPRSCFG", &m.noSessionMonitoring, 1);
    add("GPRSCFG", &m.stationKey, sizeof m.stationKey);
    add("GPRSCFG", &m.keyIsHex, 1);
    add("OPT", &r.generalOptions.simPin, sizeof r.generalOptions.simPin);
    add("OPT", &r.generalOptions.remoteAccess, 1);
    add("WIFI", &r.wifiSettings.staticIp, 1);
    add("TIMR", r.timers.data(), r.timers.size());
    return parts;
}

std::string imageDifferences(const ImageBytes& expected, const ImageBytes& now, bool headerDescriptors) {
    std::ostringstream out;
    int shown = 0;
    for (int k = 0; k < ImageSize; ++k) {
        if (expected[size_t(k)] == now[size_t(k)]) continue;
        const int inHeader = k - HeaderOffsetInImage;
        const bool written = inHeader >= hdr::BankDescriptors && inHeader < hdr::SectionCounts;
        const bool crcs = (inHeader >= hdr::Crc && inHeader < hdr::Crc + 2) || (k >= ImageCrcOffset && k < ImageCrcOffset + 2);
        if ((written && !headerDescriptors) || crcs) continue;   // a write sets these
        if (++shown > 40) { out << "more...\n"; break; }
        out << placeOf(expected.data() + HeaderOffsetInImage, k) << ": " << std::hex << int(expected[size_t(k)]) << " -> "
            << int(now[size_t(k)]) << std::dec << '\n';
    }
    return out.str();
}

} // namespace

// A panel whose every byte is set (unowned bytes and gaps, sections whose pages are still
// to come, bytes after text terminators, spare header bytes and unused directory rows, a
// touch-panel label table): read, shown and built again, it gives back the panel's image
// byte for byte, the header included; written, it leaves the panel as it was. The pages'
// own fields hold what the pages store (a page that keeps a value outside its control's
// range is tested with the page, and the values no control shows as they are come back as
// read); notifications keep even what the program would refuse when typed.
TEST_F(PageRoundTrip, ARandomPanelComesBackByteForByte) {
    Tokno& w = startWindow();
    SettingsRecords& records = w.model().records;
    const std::array<uint8_t, 40> comm = [&] {
        std::array<uint8_t, 40> c{};
        std::memcpy(c.data(), records.commSettings.data(), 40);
        return c;
    }();
    auto random = std::make_unique<SettingsRecords>();
    test::FillPanelRecords(*random, 5);
    std::memcpy(random->commSettings.data() + 1, comm.data() + 1, 29);   // the passwords and key the simulator takes
    records = *random;
    w.codecs().SettingsToGUI();
    w.codecs().GUIToSettings();
    // Values no control can show as they are come back as they were.
    const std::vector<RecordPart> unshowable = valuesNoControlShows(records);
    for (const RecordPart& part : unshowable) {
        const std::span<uint8_t> now = RecordOf(records, part.section), was = RecordOf(*random, part.section);
        EXPECT_EQ(std::memcmp(now.data() + part.offset, was.data() + part.offset, part.size), 0)
            << part.section << '+' << part.offset;
    }
    // Stored untouched, the notifications of inputs and outputs keep every byte.
    for (int n = 0; n < InputCount; ++n) {
        EXPECT_EQ(std::memcmp(records.inputs.input[n].violation.data(), random->inputs.input[n].violation.data(), 43), 0) << n;
        EXPECT_EQ(std::memcmp(records.inputs.input[n].restore.data(), random->inputs.input[n].restore.data(), 43), 0) << n;
    }
    for (int n = 0; n < OutputCount; ++n) {
        EXPECT_EQ(std::memcmp(records.outputs.output[n].switchOn.data(), random->outputs.output[n].switchOn.data(), 43), 0) << n;
        EXPECT_EQ(std::memcmp(records.outputs.output[n].switchOff.data(), random->outputs.output[n].switchOff.data(), 43), 0) << n;
    }

    startSimulator(sim::SimConfig(), sim::SimFraming::Xmodem);
    ImageBytes image = simulator->image();
    const ImageBytes sections = image;
    uint8_t* header = image.data() + HeaderOffsetInImage;
    test::RandomFill fill(77);
    for (int b = 0; b < BankCount; ++b) fill.bytes(std::span<uint8_t>(image.data() + BankOffsetInImage(b), BankSize));
    for (const SectionLayout& l : SectionList) {
        const SectionLocation at = FindImageSection(header, l.name);
        ASSERT_TRUE(at.found) << l.name;
        const size_t from = size_t(BankOffsetInImage(at.bank) + at.entry.offset);
        std::copy_n(sections.begin() + from, at.entry.length, image.begin() + from);
    }
    // The panel's sections hold the random values no control can show; the rest of them
    // is what the pages store (their own tests cover those).
    for (const RecordPart& part : unshowable) {
        const SectionLocation at = FindImageSection(header, part.section);
        ASSERT_TRUE(at.found) << part.section;
        ASSERT_LE(part.offset + part.size, size_t(at.entry.length)) << part.section;
        const std::span<uint8_t> was = RecordOf(*random, part.section);
        std::copy_n(was.begin() + std::ptrdiff_t(part.offset), part.size,
                    image.begin() + std::ptrdiff_t(BankOffsetInImage(at.bank) + at.entry.offset + int(part.offset)));
    }
    for (int k : {1, 2, 3, 4, 5, 6, 7, 8, 9, 586, 587, 615, 618, 619}) header[k] = uint8_t(fill.number(0, 255));
    fill.bytes(std::span<uint8_t>(header + hdr::EntryOffset(1, 15), SectionEntrySize));   // rows no section uses
    for (int row = 8; row < 16; ++row) fill.bytes(std::span<uint8_t>(header + hdr::EntryOffset(2, row), SectionEntrySize));
    putU16(header + hdr::Crc, Crc16Xmodem(header, hdr::Crc));
    putU16(image.data() + ImageCrcOffset, Crc16Xmodem(image.data(), ImageCrcOffset));
    simulator->setImage(image);

    // Something else on the pages before the read.
    w.codecs().Nowy();
    ASSERT_TRUE(connectUsb());
    ASSERT_TRUE(readSettings());
    ASSERT_TRUE(feedback.statuses.contains(Ids(133)));
    const ImageBytes panel = simulator->image();   // with the descriptors it reported
    SettingsContainer& c = w.model().container;
    ASSERT_EQ(c.BuildSettingsImage(), ImageSize);
    EXPECT_EQ(imageDifferences(panel, c.image, true), std::string());

    // Written with nothing changed: the question, then every bank; the panel keeps its bytes.
    feedback.answer = true;
    ASSERT_TRUE(writeSettings());
    EXPECT_TRUE(feedback.questions.contains(Ids(559) + u'\n' + Ids(421)));
    EXPECT_TRUE(feedback.statuses.contains(Ids(573)));
    EXPECT_EQ(imageDifferences(panel, simulator->image(), false), std::string());
}
