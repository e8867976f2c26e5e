/*
 * Exercises the path from the settings records to the panel's image and back. A build first lets
 * the pages store their values, keeps the old image, then places the records as named sections in
 * three banks and adds a CRC. A decode finds the sections through the directory in the working
 * header and copies them into the records. The tests build before they decode, because the build
 * fills the directory that the decode searches.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <random>

#include "image/bytes.h"
#include "image/crc16.h"
#include "image/settings_image.h"
#include "support/recording_feedback.h"

using namespace kyr;

namespace {

// The container is declared last because it is constructed from the records and the feedback.
// Members are initialised in order of declaration and destroyed in reverse, so both outlive it.
struct ImageFixture : ::testing::Test {
    std::unique_ptr<SettingsRecords> records = std::make_unique<SettingsRecords>();
    test::RecordingFeedback feedback;
    std::unique_ptr<SettingsContainer> c = std::make_unique<SettingsContainer>(*records, feedback);

    void fillRecords(unsigned seed) {
        std::mt19937 rng(seed);
        for (const auto& s : SectionList)
            for (auto& b : RecordOf(*records, s.name)) b = uint8_t(rng());
    }
    // This is the header inside the image. The container's workingHeader is separate: a build
    // takes its version bytes from there and a decode searches it.
    const uint8_t* header() const { return c->image.data() + HeaderOffsetInImage; }
};

} // namespace

TEST_F(ImageFixture, FreshBuildHasTheFixedLayout) {
    c->ResetSettingsImage();
    ASSERT_EQ(c->BuildSettingsImage(), ImageSize);
    EXPECT_EQ(getU32(c->image.data()), uint32_t(ImageSize));
    EXPECT_EQ(header()[0], 27);
    for (int k = 1; k <= 9; ++k) EXPECT_EQ(header()[k], 0) << k;
    EXPECT_EQ(header()[hdr::SectionCounts + 0], 16);
    EXPECT_EQ(header()[hdr::SectionCounts + 1], 15);
    EXPECT_EQ(header()[hdr::SectionCounts + 2], 8);

    struct Expected { const char* name; int bank; int row; int offset; int length; };
    const Expected table[] = {
        {"INPUT", 0, 0, 0, 7936},      {"ANINP", 0, 1, 7944, 192},    {"TEST", 0, 2, 8144, 37},
        {"STREFY", 0, 3, 8189, 136},   {"SMTP", 0, 4, 8333, 172},     {"COMM", 0, 5, 8513, 40},
        {"OPT", 0, 6, 8561, 144},      {"GPRSCFG", 0, 7, 8713, 268},  {"TIMR", 0, 8, 8989, 648},
        {"EMAIL", 0, 9, 9645, 248},    {"DEV", 0, 10, 9901, 1260},    {"HUMI", 0, 11, 11169, 1344},
        {"WIRE", 0, 12, 12521, 1824},  {"CO2", 0, 13, 14353, 1376},   {"TVOC", 0, 14, 15737, 1376},
        {"TERMOST", 0, 15, 17121, 1056},
        {"OUT", 1, 0, 0, 8000},        {"WIFI", 1, 1, 8008, 644},     {"QHCFG", 1, 2, 8660, 331},
        {"EVNT", 1, 3, 8999, 940},     {"SHUTT", 1, 4, 9947, 1240},   {"MACRO", 1, 5, 11195, 976},
        {"LOGTXT", 1, 6, 12179, 4096}, {"SMOG", 1, 7, 16283, 260},    {"M_XK4", 1, 8, 16551, 266},
        {"DPX1", 1, 9, 16825, 55},     {"TEL", 1, 10, 16888, 136},    {"ARGB", 1, 11, 17032, 374},
        {"ORUCFG", 1, 12, 17414, 266}, {"MQTT", 1, 13, 17688, 120},   {"NFC", 1, 14, 17816, 28},
        {"SCREEN", 2, 0, 0, 2448},     {"M_QVD1", 2, 1, 2456, 108},   {"M_QVD2", 2, 2, 2572, 108},
        {"M_QVD3", 2, 3, 2688, 108},   {"M_QVD4", 2, 4, 2804, 108},   {"M_TLAB", 2, 5, 2920, 4110},
        {"NAPIS", 2, 6, 7038, 528},    {"LOGBIN", 2, 7, 7574, 11936},
    };
    // Sections follow each other in a bank with 8 bytes between them: "INPUT" ends at 7936, so
    // "ANINP" starts at 7944, and 7944 + 192 + 8 gives 8144 for "TEST". Lengthening a record thus
    // shifts the later sections of its bank.
    for (const auto& e : table) {
        const ImageSection s = GetImageSection(header(), e.bank, e.row);
        EXPECT_STREQ(s.name, e.name);
        EXPECT_EQ(s.offset, e.offset) << e.name;
        EXPECT_EQ(s.length, e.length) << e.name;
        EXPECT_EQ(RecordOf(*records, e.name).size(), size_t(e.length)) << e.name;
    }
    // The checksum covers the bytes before its own position, so it has to be computed after the
    // sections and the header are in place.
    EXPECT_EQ(getU16(c->image.data() + ImageCrcOffset), Crc16Xmodem(c->image.data(), ImageCrcOffset));
    EXPECT_EQ(c->image[60626], 0);
    EXPECT_EQ(c->image[60627], 0);
    EXPECT_TRUE(feedback.errorBoxes.isEmpty());
}

TEST_F(ImageFixture, BuildRunsPagesFirstAndKeepsThePreviousImage) {
    c->ResetSettingsImage();
    int pagesStored = 0;
    // The callback changes a record during the build. Its 0x42 can reach the image only if it runs
    // before the sections are copied.
    c->guiToSettings = [&] {
        ++pagesStored;
        records->commSettings[0] = 0x42;
        return true;
    };
    // Makes the old image differ from what the build writes, so a previousImage taken too late
    // would not match.
    c->image[700] = 0x99;   // a byte of the "INPUT" section before the build
    const auto before = c->image;
    ASSERT_EQ(c->BuildSettingsImage(), ImageSize);
    EXPECT_EQ(pagesStored, 1);
    EXPECT_EQ(c->previousImage, before);
    EXPECT_EQ(c->bank(0)[8513], 0x42);
}

// Bytes that belong to no section pass through a build. The gap in bank 0 runs from 7936 to 7943,
// and the last section of bank 2 ends at 7574 + 11936 = 19510, so no record covers 7940 or 19600.
TEST_F(ImageFixture, BuildKeepsGapsAndHeaderBytesOfTheWorkingHeader) {
    c->ResetSettingsImage();
    c->workingHeader[1] = 31;   // versions of the header last received
    c->workingHeader[5] = 12;
    c->bank(0)[7940] = 0x77;    // a gap between "INPUT" and "ANINP"
    c->bank(2)[19600] = 0x66;   // after bank 2's last section
    ASSERT_EQ(c->BuildSettingsImage(), ImageSize);
    EXPECT_EQ(header()[1], 31);
    EXPECT_EQ(header()[5], 12);
    EXPECT_EQ(c->bank(0)[7940], 0x77);
    EXPECT_EQ(c->bank(2)[19600], 0x66);
}

TEST_F(ImageFixture, BuildThenDecodeRestoresEveryRecordButLabelTables) {
    // With a builder for the label tables a decode leaves them alone (the next build fills
    // them anew); without one they come back as they were sent.
    for (const bool keepLoaded : {false, true}) {
        c->keepLoadedLabelTables = keepLoaded;
        fillRecords(5);
        const auto original = *records;
        c->ResetSettingsImage();
        ASSERT_EQ(c->BuildSettingsImage(), ImageSize);
        *records = SettingsRecords{};
        ASSERT_TRUE(c->DecodeSettingsImage());
        for (const auto& s : SectionList) {
            auto now = RecordOf(*records, s.name);
            auto was = RecordOf(const_cast<SettingsRecords&>(original), s.name);
            if (s.name == "M_TLAB" && !keepLoaded) {
                EXPECT_TRUE(std::all_of(now.begin(), now.end(), [](uint8_t b) { return b == 0; }));
            } else {
                EXPECT_TRUE(std::equal(now.begin(), now.end(), was.begin())) << s.name << " keep " << keepLoaded;
            }
        }
    }
}

namespace {
// Renames the directory entry of a section so that a search no longer finds it.
void hideSection(uint8_t* header, std::string_view name) {
    const SectionLocation loc = FindImageSection(header, name);
    // A failing ASSERT_TRUE leaves only this helper; the calling test runs on.
    ASSERT_TRUE(loc.found);
    header[hdr::EntryOffset(loc.bank, loc.row)] = 'x';
}
}

// A missing required section ends the required loading at that point and makes the decode return
// false, but what was loaded before stays in the records. After a failed decode they can therefore
// hold a mix of new and old content.
TEST_F(ImageFixture, DecodeWithoutWifiStopsThereButLoadsOptionals) {
    fillRecords(6);
    const auto original = *records;
    c->ResetSettingsImage();
    ASSERT_EQ(c->BuildSettingsImage(), ImageSize);
    hideSection(c->workingHeader.data(), "WIFI");
    *records = SettingsRecords{};
    EXPECT_FALSE(c->DecodeSettingsImage());
    bool beforeWifi = true;
    for (std::string_view name : RequiredLoadOrder) {
        if (name == "WIFI") beforeWifi = false;
        auto now = RecordOf(*records, name);
        auto was = RecordOf(const_cast<SettingsRecords&>(original), name);
        const bool loaded = std::equal(now.begin(), now.end(), was.begin());
        const bool zero = std::all_of(now.begin(), now.end(), [](uint8_t b) { return b == 0; });
        if (beforeWifi) {
            EXPECT_TRUE(loaded) << name;
        } else {
            EXPECT_TRUE(zero) << name;
        }
    }
    for (std::string_view name : OptionalSections) {
        auto now = RecordOf(*records, name);
        auto was = RecordOf(const_cast<SettingsRecords&>(original), name);
        EXPECT_TRUE(std::equal(now.begin(), now.end(), was.begin())) << name;
    }
}

// The absence of an optional section is no error, and its record must not be cleared: the settings
// already in memory remain.
TEST_F(ImageFixture, MissingOptionalSectionsKeepTheirRecords) {
    c->ResetSettingsImage();
    ASSERT_EQ(c->BuildSettingsImage(), ImageSize);
    for (std::string_view n : OptionalSections) hideSection(c->workingHeader.data(), n);
    records->mqttSettings.fill(0xAB);
    records->hubKeyfobConfig.fill(0xCD);
    records->nfcReaders.fill(0xEF);
    EXPECT_TRUE(c->DecodeSettingsImage());
    EXPECT_EQ(records->mqttSettings[119], 0xAB);
    EXPECT_EQ(records->hubKeyfobConfig[0], 0xCD);
    EXPECT_EQ(records->nfcReaders[27], 0xEF);
}

// The number of bytes copied is the smallest of the entry's length, the record's size and what the
// 20000-byte bank has left after the offset. Offset 19990 leaves 10 bytes, so byte 9 of the record
// changes and byte 10 keeps 0x44. Offset 20000 leaves nothing.
TEST_F(ImageFixture, ShortLongAndStraySectionsNeverOverrun) {
    c->ResetSettingsImage();
    ASSERT_EQ(c->BuildSettingsImage(), ImageSize);
    uint8_t* h = c->workingHeader.data();
    // "COMM" shorter than its record: only the first bytes change.
    SectionLocation comm = FindImageSection(h, "COMM");
    // An entry holds the name in its first 8 bytes, the offset at byte 8 and the length at byte
    // 10, both 16 bits wide.
    putU16(h + hdr::EntryOffset(comm.bank, comm.row) + 10, 10);
    std::memset(c->bank(0) + comm.entry.offset, 0x11, 40);
    records->commSettings.fill(0x22);
    ASSERT_TRUE(c->LoadImageSection("COMM", records->commSettings));
    EXPECT_EQ(records->commSettings[9], 0x11);
    EXPECT_EQ(records->commSettings[10], 0x22);
    // "TEST" claims 5000 bytes: cut to the record's 37.
    SectionLocation test = FindImageSection(h, "TEST");
    putU16(h + hdr::EntryOffset(test.bank, test.row) + 10, 5000);
    EXPECT_TRUE(c->LoadImageSection("TEST", records->testTransmission));
    // "LOGBIN" moved near the bank's end: cut to the bank.
    SectionLocation logic = FindImageSection(h, "LOGBIN");
    putU16(h + hdr::EntryOffset(logic.bank, logic.row) + 8, 19990);
    std::memset(c->bank(2) + 19990, 0x33, 10);
    records->logicModel.fill(0x44);
    EXPECT_TRUE(c->LoadImageSection("LOGBIN", records->logicModel));
    EXPECT_EQ(records->logicModel[9], 0x33);
    EXPECT_EQ(records->logicModel[10], 0x44);
    // Offset past the bank: counted as missing.
    putU16(h + hdr::EntryOffset(logic.bank, logic.row) + 8, 20000);
    EXPECT_FALSE(c->LoadImageSection("LOGBIN", records->logicModel));
}

TEST(ImageDirectory, SearchRules) {
    HeaderBytes h{};
    auto put = [&](int bank, int row, const char* name) {
        uint8_t* e = h.data() + hdr::EntryOffset(bank, row);
        std::memset(e, 0, 8);
        std::memcpy(e, name, std::strlen(name));
        putU16(e + 8, uint16_t(100 * (bank + 1) + row));
    };
    put(0, 0, "input");
    put(1, 0, "INPUT");
    put(2, 0, "INPUT");
    h[hdr::SectionCounts + 0] = 1;
    h[hdr::SectionCounts + 1] = 1;
    h[hdr::SectionCounts + 2] = 1;
    SectionLocation loc = FindImageSection(h.data(), "INPUT");
    ASSERT_TRUE(loc.found);   // case-sensitive: "input" is not it; lower bank wins
    EXPECT_EQ(loc.bank, 1);
    // Counts are read as signed bytes, so 0x80 is -128 and bank 1 counts as empty though its row
    // is still filled in.
    h[hdr::SectionCounts + 1] = 0x80;   // negative count: empty bank
    EXPECT_EQ(FindImageSection(h.data(), "INPUT").bank, 2);
    h[hdr::SectionCounts + 2] = 0;
    EXPECT_FALSE(FindImageSection(h.data(), "INPUT").found);
    // A count above 16 searches the 16 rows that exist and no further.
    h[hdr::SectionCounts + 0] = 100;
    put(0, 15, "LAST");
    EXPECT_TRUE(FindImageSection(h.data(), "LAST").found);
    EXPECT_EQ(UsableSectionCount(h.data(), 0), 16);
}

TEST_F(ImageFixture, AddAndStoreOverflows) {
    c->workingHeader.fill(0);
    EXPECT_TRUE(c->AddImageSection("A", 19000, 0));
    // 19000 bytes, the 8-byte gap and 2000 more end at 21008. The entry is counted all the same,
    // so the store below finds "B" and fails on its range with a box, while "NOPE" fails in the
    // search without one.
    EXPECT_FALSE(c->AddImageSection("B", 2000, 0));   // ends past 20000: box, entry kept
    EXPECT_EQ(feedback.errorBoxes.value(0), QStringLiteral("Buffer overflow! "));
    EXPECT_EQ(c->workingHeader[hdr::SectionCounts], 2);
    std::vector<uint8_t> rec(2000, 1);
    EXPECT_FALSE(c->StoreImageSection("B", rec));
    EXPECT_EQ(feedback.errorBoxes.value(1), QStringLiteral("Write buffer overflow! src:B"));
    EXPECT_FALSE(c->StoreImageSection("NOPE", rec));
    EXPECT_EQ(feedback.errorBoxes.size(), 2);
    for (int k = 2; k < 16; ++k) c->AddImageSection("C", 1, 1);
    c->workingHeader[hdr::SectionCounts + 1] = 16;
    EXPECT_FALSE(c->AddImageSection("D", 1, 1));   // bank full: silent
    EXPECT_EQ(feedback.errorBoxes.size(), 2);
}

// The reset clears the image, then writes the length and header bytes 0, 1 and 5: a fixed 27, the
// firmware version and the hardware version. The working header is not touched, so a directory
// already in it survives.
TEST_F(ImageFixture, ResetWritesVersionsAndLengthOnly) {
    c->image.fill(0x5A);
    c->workingHeader.fill(0x11);
    c->panelFirmwareVersion = 38;
    c->panelHardwareVersion = 21;
    c->ResetSettingsImage();
    EXPECT_EQ(getU32(c->image.data()), uint32_t(ImageSize));
    EXPECT_EQ(header()[0], 27);
    EXPECT_EQ(header()[1], 38);
    EXPECT_EQ(header()[5], 21);
    EXPECT_EQ(c->image[1000], 0);
    EXPECT_EQ(c->workingHeader[0], 0x11);
}
