#pragma once
// The settings image: a length word, a 620-byte header with the section directory,
// three 20000-byte banks of named sections and a CRC-16. The same bytes travel to and
// from the panel and form the body of configuration files.
#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <string_view>

#include "image/settings_records.h"

namespace kyr {

class Feedback;

constexpr int ImageSize = 60628;
constexpr int HeaderSize = 620;
constexpr int BankSize = 20000;
constexpr int BankCount = 3;
constexpr int MaxSectionsPerBank = 16;
constexpr int SectionEntrySize = 12;
constexpr int HeaderOffsetInImage = 4;
constexpr int ImageCrcOffset = 60624;
constexpr int supportedFormatVersion = 27;
constexpr int BankOffsetInImage(int bank) { return 624 + BankSize * bank; }

// Header byte positions.
namespace hdr {
constexpr int FormatVersion = 0;
constexpr int FirmwareVersion = 1;
constexpr int HardwareVersion = 5;
constexpr int Directory = 10;
constexpr int BankDescriptors = 588;   // three of 8 bytes: length, CRC, mode
constexpr int SectionCounts = 612;     // one signed byte per bank
constexpr int Crc = 616;               // CRC-16 of bytes 0-615
constexpr int EntryOffset(int bank, int row) { return Directory + 36 * row + SectionEntrySize * bank; }
} // namespace hdr

using ImageBytes = std::array<uint8_t, ImageSize>;
using HeaderBytes = std::array<uint8_t, HeaderSize>;

enum BankMode : uint32_t { BankRaw = 0, BankDifferences = 1, BankCompressed = 2, BankUnchanged = 3 };

struct BankDescriptor {
    uint16_t length = 0;
    uint16_t crc = 0;
    uint32_t mode = 0;
};
BankDescriptor GetBankDescriptor(const uint8_t* header, int bank);
void SetBankDescriptor(uint8_t* header, int bank, const BankDescriptor& d);

struct ImageSection {
    char name[8] = {};   // zero-terminated, at most 7 characters
    uint16_t offset = 0; // in its bank
    uint16_t length = 0;
};
ImageSection GetImageSection(const uint8_t* header, int bank, int row);

// The number of usable rows of a bank's directory: a count of zero or less is an empty
// bank, and a count above 16 stops at the 16 rows the directory has.
int UsableSectionCount(const uint8_t* header, int bank);

// Finds a section in a header's directory: banks in turn, rows upwards, exact names.
struct SectionLocation { bool found = false; int bank = 0; int row = 0; ImageSection entry; };
SectionLocation FindImageSection(const uint8_t* header, std::string_view name);

// The fixed list of 39 sections in layout order.
struct SectionLayout { std::string_view name; int bank; uint16_t length; };
extern const std::array<SectionLayout, 39> SectionList;

// Store order of a build (36 required sections) and load order of a decode (35).
extern const std::array<std::string_view, 36> RequiredStoreOrder;
extern const std::array<std::string_view, 35> RequiredLoadOrder;
extern const std::array<std::string_view, 3> OptionalSections; // "MQTT", "ORUCFG", "NFC"

// Copies the sections of an image, as the header's directory places them, into records.
// True when all 35 required sections were found; loading stops at the first missing one.
// Sections longer than their record or running past their bank are cut. "M_TLAB" is
// loaded only when asked (see SettingsContainer::keepLoadedLabelTables).
bool DecodeImageInto(const uint8_t* image, const uint8_t* header, SettingsRecords& records,
                     bool loadLabelTables = false);

class SettingsContainer {
public:
    SettingsContainer(SettingsRecords& records, Feedback& feedback);

    ImageBytes image{};          // SettingsImage
    HeaderBytes workingHeader{}; // WorkingHeader: every directory search reads it
    ImageBytes previousImage{};  // PreviousImage: taken at the start of every build

    // Versions of the last handshake; the reset writes them into the image header.
    uint8_t panelFirmwareVersion = 0;
    uint8_t panelHardwareVersion = 0;

    // Every page into its record; the first step of every build. False: the pages refused
    // to be stored (and said why); the build stops before anything changed.
    std::function<bool()> guiToSettings;

    // The touch panels' label table ("M_TLAB") is built anew from the names by every
    // build once its builder exists. Until then it travels as it came from the panel or
    // the file: a decode loads it, so that a write never replaces it with zeros.
    bool keepLoadedLabelTables = true;

    void ResetSettingsImage();
    bool AddImageSection(std::string_view name, uint16_t length, int bank);
    bool StoreImageSection(std::string_view name, std::span<const uint8_t> record);
    bool LoadImageSection(std::string_view name, std::span<uint8_t> record);
    void LayoutImageSections();
    int32_t BuildSettingsImage();  // 60628 on success, 0 on failure
    // True when the last build stopped because the pages refused to be stored.
    bool pagesRefused() const { return pagesRefused_; }
    bool DecodeSettingsImage();    // true when every required section was found

    SettingsRecords& records() { return records_; }
    Feedback& feedback() { return feedback_; }

    uint8_t* bank(int b) { return image.data() + BankOffsetInImage(b); }

private:
    SettingsRecords& records_;
    Feedback& feedback_;
    bool pagesRefused_ = false;
};

} // namespace kyr
