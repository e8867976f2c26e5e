// Showing the records on the pages and storing the pages back, with no edit in between,
// must give back every byte: otherwise a write rewrites fields nobody touched and sends
// banks that did not change. Run through the real main window with all its pages.
#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "image/settings_image.h"
#include "image/settings_records.h"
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
    // The read already showed the records: storing them changes nothing.
    SettingsRecords& records = okno->model().records;
    const Snapshot read = snapshotOf(records);
    okno->codecs().GUIToSettings();
    EXPECT_EQ(differences(read, snapshotOf(records)), std::string());
    EXPECT_EQ(showAndStore(), std::string());
    // And the image rebuilt from them is the panel's, bank for bank.
    okno->model().container.BuildSettingsImage();
    EXPECT_TRUE(banksEqualSimulator());
}
