/*
 * Packs the settings records into one binary image of several banks and unpacks them again, using
 * a directory of named sections in a header. A build first collects the pages' values, lays out
 * the directory from SectionList, copies each record to the place its entry gives, and only then
 * writes the header, length word and CRC. Decoding looks up the same names and copies the bytes
 * back. Both directions go through the container's working header, which must therefore describe
 * the image at hand.
 */
#include "image/settings_image.h"

#include <algorithm>
#include <cstring>
#include <QString>

#include "image/bytes.h"
#include "image/crc16.h"
#include "image/feedback.h"

namespace kyr {

// Each entry gives name, bank and length. Offsets follow from the order within a bank, with 8
// bytes between sections: INPUT starts at 0, ANINP at 7936 + 8 = 7944, TEST at 7944 + 192 + 8 =
// 8144. Changing a length or the order moves the later sections of that bank.
const std::array<SectionLayout, 39> SectionList = {{
    {"INPUT", 0, 7936},   {"ANINP", 0, 192},   {"TEST", 0, 37},      {"STREFY", 0, 136},
    {"SMTP", 0, 172},     {"COMM", 0, 40},     {"OPT", 0, 144},      {"GPRSCFG", 0, 268},
    {"TIMR", 0, 648},     {"EMAIL", 0, 248},   {"DEV", 0, 1260},     {"HUMI", 0, 1344},
    {"WIRE", 0, 1824},    {"CO2", 0, 1376},    {"TVOC", 0, 1376},    {"TERMOST", 0, 1056},
    {"OUT", 1, 8000},     {"WIFI", 1, 644},    {"QHCFG", 1, 331},    {"EVNT", 1, 940},
    {"SHUTT", 1, 1240},   {"MACRO", 1, 976},   {"LOGTXT", 1, 4096},  {"SMOG", 1, 260},
    {"M_XK4", 1, 266},    {"DPX1", 1, 55},     {"TEL", 1, 136},      {"ARGB", 1, 374},
    {"ORUCFG", 1, 266},   {"MQTT", 1, 120},    {"NFC", 1, 28},
    {"SCREEN", 2, 2448},  {"M_QVD1", 2, 108},  {"M_QVD2", 2, 108},   {"M_QVD3", 2, 108},
    {"M_QVD4", 2, 108},   {"M_TLAB", 2, 4110}, {"NAPIS", 2, 528},    {"LOGBIN", 2, 11936},
}};

// The order does not decide where a section lies, only which ones are already written when a store
// fails.
const std::array<std::string_view, 36> RequiredStoreOrder = {
    "INPUT", "OUT",   "TEST",  "STREFY", "SMTP",   "COMM",   "OPT",    "GPRSCFG", "TIMR",
    "TEL",   "EMAIL", "DEV",   "ANINP",  "M_XK4",  "EVNT",   "QHCFG",  "WIRE",    "HUMI",
    "CO2",   "TVOC",  "SMOG",  "ARGB",   "MACRO",  "SHUTT",  "TERMOST", "WIFI",   "DPX1",
    "NAPIS", "LOGTXT", "SCREEN", "LOGBIN", "M_QVD1", "M_QVD2", "M_QVD3", "M_QVD4", "M_TLAB",
};

// Has no M_TLAB, which is loaded on request. Loading stops at the first missing name, so the order
// decides which records have been replaced by then.
const std::array<std::string_view, 35> RequiredLoadOrder = {
    "INPUT", "OUT",  "TEST",   "STREFY", "SMTP",  "COMM",  "OPT",    "GPRSCFG", "TIMR",
    "TEL",   "EMAIL", "DEV",   "ANINP",  "LOGTXT", "MACRO", "M_XK4", "EVNT",    "QHCFG",
    "DPX1",  "WIFI", "TERMOST", "WIRE",  "HUMI",  "CO2",   "TVOC",   "SHUTT",   "SMOG",
    "ARGB",  "LOGBIN", "NAPIS", "SCREEN", "M_QVD1", "M_QVD2", "M_QVD3", "M_QVD4",
};

const std::array<std::string_view, 3> OptionalSections = {"MQTT", "ORUCFG", "NFC"};

// A descriptor takes 8 bytes: length at 0, CRC at 2 and mode at 4, so bank 2 starts 16 bytes into
// the table. The bank is not checked; SetBankDescriptor must keep the same layout.
BankDescriptor GetBankDescriptor(const uint8_t* header, int bank) {
    const uint8_t* p = header + hdr::BankDescriptors + 8 * bank;
    return BankDescriptor{getU16(p), getU16(p + 2), getU32(p + 4)};
}

void SetBankDescriptor(uint8_t* header, int bank, const BankDescriptor& d) {
    uint8_t* p = header + hdr::BankDescriptors + 8 * bank;
    putU16(p, d.length);
    putU16(p + 2, d.crc);
    putU32(p + 4, d.mode);
}

// Copies the entry unchecked: the name may lack a terminating zero, and offset and length may
// point past the bank, so users must limit them.
ImageSection GetImageSection(const uint8_t* header, int bank, int row) {
    const uint8_t* p = header + hdr::EntryOffset(bank, row);
    ImageSection s;
    std::memcpy(s.name, p, 8);
    s.offset = getU16(p + 8);
    s.length = getU16(p + 10);
    return s;
}

// The count byte is read as signed, so 0xFF means -1 and gives 0. The upper limit keeps directory
// walks inside the bank's rows.
int UsableSectionCount(const uint8_t* header, int bank) {
    const int count = int8_t(header[hdr::SectionCounts + bank]);
    return std::clamp(count, 0, MaxSectionsPerBank);
}

// Searches the banks in order and returns the first match, so a later duplicate is not reached. A
// failed search returns a location whose found flag callers must test.
SectionLocation FindImageSection(const uint8_t* header, std::string_view name) {
    for (int b = 0; b < BankCount; ++b) {
        const int count = UsableSectionCount(header, b);
        for (int r = 0; r < count; ++r) {
            const ImageSection s = GetImageSection(header, b, r);
            // The name field holds a zero-terminated text; a full field without a zero
            // is read as its 8 bytes and cannot equal a name of at most 7 characters.
            const std::string_view entryName(s.name, strnlen(s.name, 8));
            if (entryName == name) return SectionLocation{true, b, r, s};
        }
    }
    return {};
}

namespace {

// Copies a located section into a record, cut to the record's size and the bank's end.
bool copySectionOut(const uint8_t* image, const SectionLocation& loc, std::span<uint8_t> record) {
    // The offset test must come first, as it keeps the subtraction below positive.
    if (!loc.found || loc.entry.offset >= BankSize) return false;
    const size_t inBank = size_t(BankSize - loc.entry.offset);
    // A section 100 bytes before the bank's end yields at most 100 bytes and still counts as
    // success. Record bytes beyond the copied part keep their old values.
    const size_t n = std::min({size_t(loc.entry.length), record.size(), inBank});
    std::memcpy(record.data(), image + BankOffsetInImage(loc.bank) + loc.entry.offset, n);
    return true;
}

} // namespace

// A missing required section gives false but undoes nothing: records copied before it stay
// replaced, the required ones after it are not loaded, and the optional ones are still tried.
// Missing optional sections or label tables do not affect the result.
bool DecodeImageInto(const uint8_t* image, const uint8_t* header, SettingsRecords& records, bool loadLabelTables) {
    bool allFound = true;
    for (std::string_view name : RequiredLoadOrder) {
        if (!copySectionOut(image, FindImageSection(header, name), RecordOf(records, name))) {
            allFound = false;
            break;
        }
    }
    for (std::string_view name : OptionalSections)
        copySectionOut(image, FindImageSection(header, name), RecordOf(records, name));
    if (loadLabelTables) copySectionOut(image, FindImageSection(header, "M_TLAB"), RecordOf(records, "M_TLAB"));
    return allFound;
}

SettingsContainer::SettingsContainer(SettingsRecords& records, Feedback& feedback)
    : records_(records), feedback_(feedback) {}

void SettingsContainer::ResetSettingsImage() {
    image.fill(0);
    // BuildSettingsImage refuses an image whose length word exceeds ImageSize, so a fresh image
    // starts with the full length.
    putU32(image.data(), ImageSize);
    image[HeaderOffsetInImage + hdr::FormatVersion] = supportedFormatVersion;
    image[HeaderOffsetInImage + hdr::FirmwareVersion] = panelFirmwareVersion;
    image[HeaderOffsetInImage + hdr::HardwareVersion] = panelHardwareVersion;
}

// Appends a row behind the bank's last one, so its offset depends on the rows added before it.
bool SettingsContainer::AddImageSection(std::string_view name, uint16_t length, int bank) {
    if (bank < 0 || bank >= BankCount) return false;
    uint8_t* h = workingHeader.data();
    const int count = int8_t(h[hdr::SectionCounts + bank]);
    if (count >= MaxSectionsPerBank) return false;
    const int row = std::max(count, 0);
    uint8_t* entry = h + hdr::EntryOffset(bank, row);
    std::memset(entry, 0, 8);
    // At most 7 characters go into the cleared 8 bytes, which leaves the terminating zero that the
    // lookup relies on.
    std::memcpy(entry, name.data(), std::min<size_t>(name.size(), 7));
    int offset = 0;
    if (row > 0) {
        const ImageSection prev = GetImageSection(h, bank, row - 1);
        offset = prev.offset + prev.length + 8;
    }
    putU16(entry + 8, uint16_t(offset));
    putU16(entry + 10, length);
    h[hdr::SectionCounts + bank] = uint8_t(row + 1);
    // Tests the int sum, before any narrowing to 16 bits. The row is already counted here, so the
    // entry stays in the directory even when false is returned.
    if (offset + length > BankSize) {
        feedback_.errorBox(QStringLiteral("Buffer overflow! "));
        return false;
    }
    return true;
}

// Needs the directory to be laid out first. A section crossing the bank's end is refused, not cut
// as on loading, and a record longer than its entry loses its tail.
bool SettingsContainer::StoreImageSection(std::string_view name, std::span<const uint8_t> record) {
    const SectionLocation loc = FindImageSection(workingHeader.data(), name);
    if (!loc.found) return false;
    if (int(loc.entry.offset) + int(loc.entry.length) > BankSize) {
        feedback_.errorBox(QStringLiteral("Write buffer overflow! src:") + QString::fromLatin1(name.data(), qsizetype(name.size())));
        return false;
    }
    // A record shorter than its directory entry fills only its own bytes.
    const size_t n = std::min(size_t(loc.entry.length), record.size());
    std::memcpy(bank(loc.bank) + loc.entry.offset, record.data(), n);
    return true;
}

bool SettingsContainer::LoadImageSection(std::string_view name, std::span<uint8_t> record) {
    return copySectionOut(image.data(), FindImageSection(workingHeader.data(), name), record);
}

// Adds to whatever rows exist, so the section counts must be zeroed beforehand.
void SettingsContainer::LayoutImageSections() {
    for (const SectionLayout& s : SectionList) AddImageSection(s.name, s.length, s.bank);
}

// Returns ImageSize on success and 0 on failure; pagesRefused_ marks the case where the pages
// rejected their input, which leaves the image untouched.
int32_t SettingsContainer::BuildSettingsImage() {
    pagesRefused_ = false;
    if (guiToSettings && !guiToSettings()) {
        pagesRefused_ = true;
        return 0;
    }
    // Taken before the first store, because a build that fails later leaves the image partly
    // rewritten.
    previousImage = image;
    // Zeroing the counts is enough to empty the directory, since lookups stop at the count and new
    // rows overwrite old entries.
    for (int b = 0; b < BankCount; ++b) workingHeader[hdr::SectionCounts + b] = 0;
    workingHeader[hdr::FormatVersion] = supportedFormatVersion;
    LayoutImageSections();

    bool stored = true;
    for (std::string_view name : RequiredStoreOrder) {
        if (!StoreImageSection(name, RecordOf(records_, name))) {
            stored = false;
            break;
        }
    }
    for (std::string_view name : OptionalSections) StoreImageSection(name, RecordOf(records_, name));

    if (!stored) {
        feedback_.errorBeep();
        feedback_.errorBox(QStringLiteral("Błąd konwersji struktur do bazy danych !"));
        return 0;
    }
    const uint32_t length = getU32(image.data());
    if (length > uint32_t(ImageSize)) {
        feedback_.errorBeep();
        feedback_.errorBox(QStringLiteral("Błąd ustawień !"));
        return 0;
    }
    // Done only after the required sections are stored, so a failed build does not reach it.
    std::memcpy(image.data() + HeaderOffsetInImage, workingHeader.data(), HeaderSize);
    // The CRC covers the first (length word - 4) bytes; a short length word would leave a
    // stale CRC behind, so the build always writes the full length.
    putU32(image.data(), ImageSize);
    // Comes last because the length word, and whatever else lies before ImageCrcOffset, is part of
    // the sum.
    putU16(image.data() + ImageCrcOffset, Crc16Xmodem(image.data(), ImageCrcOffset));
    return ImageSize;
}

// Checks neither length word nor CRC, and expects workingHeader to match the image already.
bool SettingsContainer::DecodeSettingsImage() {
    return DecodeImageInto(image.data(), workingHeader.data(), records_, keepLoadedLabelTables);
}

} // namespace kyr
