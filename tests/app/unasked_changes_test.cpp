// Settings that must not change without the installer asking: a read that failed does
// not count as a read, a section without its page keeps the panel's bytes, and "Nowy"
// leaves nothing of the panel before in any section.
#include <gtest/gtest.h>

#include "image/panel_records.h"
#include "image/text_fields.h"

#include <cstddef>
#include <map>
#include <random>
#include <sstream>

#include "image/bytes.h"
#include "image/crc16.h"
#include "image/monitoring_records.h"
#include "image/texts.h"
#include "image/timer_records.h"
#include "support/settings_fixture.h"

using namespace kyr;
using namespace kyr::test;

namespace {

std::span<const uint8_t> sectionOf(const ImageBytes& image, std::string_view name) {
    const SectionLocation at = FindImageSection(image.data() + HeaderOffsetInImage, name);
    if (!at.found) return {};
    return {image.data() + BankOffsetInImage(at.bank) + at.entry.offset, at.entry.length};
}

std::vector<uint8_t> copyOf(std::span<const uint8_t> bytes) { return {bytes.begin(), bytes.end()}; }

// A panel whose image holds `change` applied to its sections, with fresh CRCs.
void changePanel(sim::PanelSimulator& simulator, const std::function<void(ImageBytes&)>& change) {
    ImageBytes image = simulator.image();
    change(image);
    uint8_t* header = image.data() + HeaderOffsetInImage;
    putU16(header + hdr::Crc, Crc16Xmodem(header, hdr::Crc));
    putU16(image.data() + ImageCrcOffset, Crc16Xmodem(image.data(), ImageCrcOffset));
    simulator.setImage(image);
}

void fillSection(ImageBytes& image, std::string_view name, unsigned seed) {
    const SectionLocation at = FindImageSection(image.data() + HeaderOffsetInImage, name);
    ASSERT_TRUE(at.found) << name;
    std::mt19937 rng(seed);
    uint8_t* p = image.data() + BankOffsetInImage(at.bank) + at.entry.offset;
    for (int k = 0; k < at.entry.length; ++k) p[k] = uint8_t(rng());
}

struct FailedReadCase {
    const char* name;
    sim::SimFaults faults;
    int verdict;   // the IDS_ number the read ends with
};

sim::SimFaults wrongPassword() { sim::SimFaults f; f.wrongPassword = true; return f; }
sim::SimFaults corruptBank() { sim::SimFaults f; f.corruptReadBank = 2; return f; }
sim::SimFaults shortUncheckedBank() { sim::SimFaults f; f.zeroReadDescriptors = true; f.shortReadBank = 3; return f; }

} // namespace

class FailedRead : public SettingsFixture, public ::testing::WithParamInterface<FailedReadCase> {};

TEST_P(FailedRead, IsNoReadForTheWriteButton) {
    startWindow();
    startSimulator(sim::SimConfig(), sim::SimFraming::Xmodem);
    simulator->setFaults(GetParam().faults);
    ASSERT_TRUE(connectUsb());
    ASSERT_TRUE(readSettings());
    EXPECT_TRUE(feedback.statuses.contains(Ids(GetParam().verdict)));
    EXPECT_FALSE(feedback.statuses.contains(Ids(133)));
    EXPECT_FALSE(connection().state().settingsRead);

    // The write asks exactly as before any read; No sends nothing.
    feedback.answer = false;
    connection().writeAction()->trigger();
    EXPECT_EQ(feedback.questions.count(Tr(QStringLiteral("MSG_write_not_read"))), 1);
    QTest::qWait(200);
    EXPECT_EQ(countOf(CmdWriteSettings), 0);

    // A good read counts, and keeps counting after a failed one.
    simulator->setFaults(sim::SimFaults());
    ASSERT_TRUE(readSettings());
    EXPECT_TRUE(feedback.statuses.contains(Ids(133)));
    EXPECT_TRUE(connection().state().settingsRead);
    simulator->setFaults(GetParam().faults);
    ASSERT_TRUE(readSettings());
    EXPECT_TRUE(connection().state().settingsRead);
    zoneName(0)->setText(QStringLiteral("Po udanym odczycie"));   // something to send
    feedback.answer = true;
    ASSERT_TRUE(writeSettings());
    EXPECT_EQ(feedback.questions.count(Tr(QStringLiteral("MSG_write_not_read"))), 1);
    EXPECT_TRUE(feedback.statuses.contains(Ids(573)));
}

INSTANTIATE_TEST_SUITE_P(Reads, FailedRead,
                         ::testing::Values(FailedReadCase{"WrongPassword", wrongPassword(), 580},
                                           FailedReadCase{"CorruptBank", corruptBank(), 582},
                                           FailedReadCase{"ShortBankWithoutCrc", shortUncheckedBank(), 582}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SettingsFixture, AReadThatDoesNotDecodeIsNoRead) {
    startWindow();
    startSimulator(sim::SimConfig(), sim::SimFraming::Xmodem);
    changePanel(*simulator, [](ImageBytes& image) {
        const SectionLocation wifi = FindImageSection(image.data() + HeaderOffsetInImage, "WIFI");
        image[size_t(HeaderOffsetInImage + hdr::EntryOffset(wifi.bank, wifi.row))] = 'w';
    });
    ASSERT_TRUE(connectUsb());
    ASSERT_TRUE(readSettings());
    EXPECT_TRUE(feedback.statuses.contains(Ids(527)));
    EXPECT_FALSE(connection().state().settingsRead);
}

TEST_F(SettingsFixture, BanksWithoutCrcAreTakenOnlyWhole) {
    startWindow();
    startSimulator(sim::SimConfig(), sim::SimFraming::Xmodem);
    changePanel(*simulator, [](ImageBytes& image) {
        uint8_t* zone = image.data() + (sectionOf(image, "STREFY").data() - image.data());
        std::memset(zone, 0, 21);
        std::memcpy(zone, "Bez sumy", 8);
    });
    sim::SimFaults f;
    f.zeroReadDescriptors = true;
    simulator->setFaults(f);
    ASSERT_TRUE(connectUsb());
    ASSERT_TRUE(readSettings());
    EXPECT_TRUE(feedback.statuses.contains(Ids(133)));
    EXPECT_EQ(zoneName(0)->text(), QStringLiteral("Bez sumy"));
    EXPECT_TRUE(banksEqualSimulator());

    // The same panel with its last bank 1000 bytes short: nothing of the read is used.
    changePanel(*simulator, [](ImageBytes& image) {
        uint8_t* zone = image.data() + (sectionOf(image, "STREFY").data() - image.data());
        std::memcpy(zone, "Czesciowy", 10);
    });
    f.shortReadBank = 3;
    simulator->setFaults(f);
    ASSERT_TRUE(readSettings());
    EXPECT_TRUE(feedback.statuses.contains(Ids(582)));
    EXPECT_TRUE(feedback.statuses.contains(Tr(QStringLiteral("MSG_read_bank_short")).arg(3)));
    EXPECT_EQ(zoneName(0)->text(), QStringLiteral("Bez sumy"));
    EXPECT_FALSE(connection().baselineValid());
}

// The touch panels' label table is built from the names by every write and never
// loaded: a write after a read replaces whatever table the panel held, and a
// configuration file is saved with the built table.
TEST_F(SettingsFixture, TheLabelTableIsBuiltFromTheNamesOnEveryWrite) {
    Tokno& w = startWindow();
    startSimulator(sim::SimConfig(), sim::SimFraming::Xmodem);
    changePanel(*simulator, [](ImageBytes& image) { fillSection(image, "M_TLAB", 7); });
    ASSERT_TRUE(connectUsb());
    ASSERT_TRUE(readSettings());
    EXPECT_NE(copyOf(RecordOf(w.model().records, "M_TLAB")), copyOf(sectionOf(simulator->image(), "M_TLAB")));
    zoneName(0)->setText(QStringLiteral("Po odczycie"));
    ASSERT_TRUE(writeSettings());
    EXPECT_TRUE(feedback.statuses.contains(Ids(573)));
    auto built = std::make_unique<SettingsRecords>(w.model().records);
    BuildPanelLabelTables(*built);
    const std::vector<uint8_t> labels = copyOf(RecordOf(*built, "M_TLAB"));
    EXPECT_EQ(copyOf(sectionOf(simulator->image(), "M_TLAB")), labels);
    EXPECT_EQ(Utf8FieldToText(built->panelLabelTables.zones[0], 20), QStringLiteral("Po odczycie"));

    // A configuration file holds the built table; loading it builds it again.
    QString file = path("labels.kzc");
    ASSERT_TRUE(w.zapisplik(file, false));
    w.codecs().Nowy();
    EXPECT_EQ(copyOf(RecordOf(w.model().records, "M_TLAB")), std::vector<uint8_t>(labels.size(), 0));
    w.openFileDialog = [&](const QString&, const QString&) { return file; };
    w.file_readClick();
    ASSERT_TRUE(w.model().container.BuildSettingsImage());
    EXPECT_EQ(copyOf(sectionOf(w.model().container.image, "M_TLAB")), labels);
}

namespace {

using Snapshot = std::map<std::string, std::vector<uint8_t>>;

Snapshot snapshotOf(SettingsModel& m) {
    Snapshot s;
    for (const SectionLayout& l : SectionList) s[std::string(l.name)] = copyOf(RecordOf(m.records, l.name));
    // Drawn at random for every new configuration: the MQTT board identifier and the TCP/IP key.
    s["MQTT"][116] = 0;
    std::fill_n(s["COMM"].begin() + 13, 16, uint8_t(0));
    // The module table's reset keeps which modules are configured and on which bus, and a
    // few bytes of particular slots, by design (tested with the modules page).
    std::vector<uint8_t>& dev = s["DEV"];
    for (int slot = 0; slot < 45; ++slot) dev[size_t(28 * slot)] = dev[size_t(28 * slot + 1)] = 0;
    for (int slot : {6, 24, 25, 28, 29, 30, 31}) dev[size_t(28 * slot + 10)] = 0;
    for (int slot : {24, 25}) dev[size_t(28 * slot + 4)] = dev[size_t(28 * slot + 6)] = 0;
    s["screens"] = copyOf(m.screens);
    return s;
}

std::string differences(const Snapshot& expected, const Snapshot& now) {
    std::ostringstream out;
    for (const auto& [name, bytes] : expected) {
        int shown = 0;
        for (size_t k = 0; k < bytes.size(); ++k) {
            if (bytes[k] == now.at(name)[k]) continue;
            if (++shown > 8) { out << name << ": more...\n"; break; }
            out << name << '+' << k << ": " << int(bytes[k]) << " expected, " << int(now.at(name)[k]) << '\n';
        }
    }
    return out.str();
}

} // namespace

// "Nowy" after a panel whose every byte is set gives what "Nowy" gives at the start,
// in every section, those without pages included, and the pages store it back unchanged.
TEST_F(SettingsFixture, NowyLeavesNothingOfThePanelBefore) {
    Tokno& w = startWindow();
    w.codecs().Nowy();
    const Snapshot fresh = snapshotOf(w.model());
    std::mt19937 rng(99);
    for (const SectionLayout& l : SectionList)
        for (uint8_t& b : RecordOf(w.model().records, l.name)) b = uint8_t(rng());
    for (uint8_t& b : w.model().screens) b = uint8_t(rng());
    w.codecs().SettingsToGUI();
    w.codecs().Nowy();
    EXPECT_EQ(differences(fresh, snapshotOf(w.model())), std::string());
    w.codecs().GUIToSettings();
    // A store builds the touch panels' label table from the names.
    Snapshot stored = fresh;
    auto built = std::make_unique<SettingsRecords>(w.model().records);
    BuildPanelLabelTables(*built);
    stored["M_TLAB"] = copyOf(RecordOf(*built, "M_TLAB"));
    EXPECT_EQ(differences(stored, snapshotOf(w.model())), std::string());
}

// What a new configuration holds where the pages' own defaults are given: the ContactID
// system events all reported, and each timer off with its one default entry; a build
// keeps both.
TEST_F(SettingsFixture, NowyGivesTheContactIdMaskAndTheTimerDefaults) {
    Tokno& w = startWindow();
    SettingsRecords& r = w.model().records;
    r.monitoringConfig.fill(0x11);
    r.timers.fill(0x22);
    w.codecs().SettingsToGUI();
    w.codecs().Nowy();
    ASSERT_EQ(w.model().container.BuildSettingsImage(), ImageSize);
    EXPECT_EQ(getU32(r.monitoringConfig.data() + offsetof(MonitoringConfig, systemEventMask)), 0xFFFFFFFFu);
    for (const TimerRecord& t : r.timers.timer) {
        EXPECT_EQ(t.mode, TimerMode::Off);
        EXPECT_EQ(t.count, 1);
        const TimerEntry& e = t.entry[0];
        EXPECT_EQ(e.state, 1);
        EXPECT_EQ(e.hour, 3);
        EXPECT_EQ(e.minute, 50);
        EXPECT_EQ(e.second, 0);
        EXPECT_EQ(e.weekDay, 1);
        EXPECT_EQ(e.year, 0);
        for (int k = 1; k < TimerEntryCount; ++k) EXPECT_EQ(t.entry[k].hour, 0) << k;
    }
    const std::span<const uint8_t> built = sectionOf(w.model().container.image, "TIMR");
    EXPECT_TRUE(std::equal(built.begin(), built.end(), r.timers.bytes().begin()));
}
