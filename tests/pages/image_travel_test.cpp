// The pages' records travel through the settings image and the configuration file and
// come back byte for byte: shown, stored, built into an image, decoded, shown and stored
// again.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <cstring>
#include <vector>

#include "image/config_file.h"
#include "pages/comm/comm_page.h"
#include "pages/notify/sendreq_window.h"
#include "pages/zones/zones_page.h"
#include "support/page_fixture.h"
#include "support/random_fill.h"

using namespace kyr;

namespace {

struct TravelFixture : ::testing::Test {
    test::TextsLoaded textsLoaded;
    TravelFixture() {
        // The part of the drivers that concerns these pages, in the drivers' order.
        h.model->container.guiToSettings = [this] {
            PagesToSettings();
            return true;
        };
    }
    test::ModelHolder h;
    SettingsRecords& r = h.records();
    Tsendreqwindow dialog{h.feedback};
    CommPage comm{*h.model, h.feedback, dialog};
    ZonesPage zones{*h.model, h.feedback};

    void PagesToSettings() {
        zones.ClearInfoText();
        zones.GUIToPhones(8);
        comm.GUIToTestTransmission();
        zones.GUIToZones();
        comm.GUIToCommPasswords();
        zones.GUIToInfoText();
        comm.GUIToEventOptions();
    }
    void SettingsToPages() {
        zones.PhonesToGUI(8);
        comm.CommPasswordsToGUI();
        zones.ZonesToGUI();
        comm.TestTransmissionToGUI();
        comm.EventOptionsToGUI();
        zones.InfoTextToGUI();
    }

    std::vector<uint8_t> allRecords() {
        std::vector<uint8_t> out;
        for (const auto& s : SectionList) {
            auto bytes = RecordOf(r, s.name);
            out.insert(out.end(), bytes.begin(), bytes.end());
        }
        return out;
    }

    void fillRandom(unsigned seed) {
        test::RandomFill fill(seed);
        for (const auto& s : SectionList) fill.bytes(RecordOf(r, s.name));
        for (auto& z : r.zones.zone) fill.utf8Field(z.name, 20);
        fill.narrowField(r.testTransmission.smsText, 20);
        const QString alnum = QStringLiteral("abcXYZ0123456789");
        fill.narrowField(r.commSettings.commPassword, 6, alnum);
        fill.narrowField(r.commSettings.servicePassword, 4, alnum);
        fill.narrowField(r.commSettings.tcpKey, 16, alnum);
        for (int n = 0; n < 8; ++n) {
            fill.narrowField(r.phoneNumbers.number[n], 15, QStringLiteral("0123456789 -"));
            fill.narrowField(r.emailAddresses.address[n], 30);
            fill.narrowField(r.infoText.phoneName[n], 20);
        }
        fill.narrowField(r.infoText.text, 300);
    }
};

} // namespace

TEST_F(TravelFixture, PagesThroughTheSettingsImage) {
    for (unsigned seed = 1; seed <= 5; ++seed) {
        fillRandom(seed);
        SettingsToPages();
        ASSERT_EQ(h.model->container.BuildSettingsImage(), ImageSize);
        const std::vector<uint8_t> sent = allRecords();
        const ImageBytes image = h.model->container.image;

        // The panel answers with the same image: every record comes back as it was sent,
        // and showing and storing it again changes nothing. ("M_TLAB" is written, never
        // loaded: it stays in memory as it was.)
        for (const auto& s : SectionList)
            if (s.name != "M_TLAB") std::memset(RecordOf(r, s.name).data(), 0, RecordOf(r, s.name).size());
        ASSERT_TRUE(h.model->container.DecodeSettingsImage());
        EXPECT_EQ(allRecords(), sent) << "seed " << seed;
        SettingsToPages();
        ASSERT_EQ(h.model->container.BuildSettingsImage(), ImageSize);
        EXPECT_EQ(allRecords(), sent) << "seed " << seed;
        EXPECT_TRUE(h.model->container.image == image) << "seed " << seed;
    }
}

TEST_F(TravelFixture, PagesThroughAConfigurationFile) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    fillRandom(11);
    SettingsToPages();
    const QString first = dir.filePath(QStringLiteral("a.kzc")), second = dir.filePath(QStringLiteral("b.kzc"));
    ASSERT_EQ(h.model->configFile.save(first), ConfigFileError::None);
    const std::vector<uint8_t> saved = allRecords();

    const std::vector<uint8_t> labels(RecordOf(r, "M_TLAB").begin(), RecordOf(r, "M_TLAB").end());
    fillRandom(12);   // something else in memory and on the pages
    std::copy(labels.begin(), labels.end(), RecordOf(r, "M_TLAB").begin());   // never loaded from a file
    SettingsToPages();
    ASSERT_EQ(h.model->configFile.load(first), ConfigFileError::None);
    EXPECT_EQ(allRecords(), saved);
    SettingsToPages();
    ASSERT_EQ(h.model->configFile.save(second), ConfigFileError::None);
    EXPECT_EQ(allRecords(), saved);
    QFile a(first), b(second);
    ASSERT_TRUE(a.open(QIODevice::ReadOnly));
    ASSERT_TRUE(b.open(QIODevice::ReadOnly));
    EXPECT_TRUE(a.readAll() == b.readAll());
}
