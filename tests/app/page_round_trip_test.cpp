// Showing the records on the pages and storing the pages back, with no edit in between,
// must give back every byte: otherwise a write rewrites fields nobody touched and sends
// banks that did not change. Run through the real main window with all its pages.
#include <gtest/gtest.h>

#include "image/panel_records.h"

#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "image/bytes.h"
#include "image/crc16.h"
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
// range is tested with the page); notifications keep even what the program would refuse
// when typed.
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
