#pragma once
// The byte work of the settings read and write: which banks a write sends and how, and
// the checks a read must pass before anything of it is used. Headless; the communication
// thread and the window thread call it.
#include <cstdint>

#include "image/settings_image.h"
#include "protocol/comm_window.h"

namespace kyr {

constexpr int CompressedBankLimit = 4000;
constexpr int DiffListMaxEntries = 165;
constexpr uint16_t DiffTooLong = 0xFFFF;

// The difference list of two banks (3 bytes per changed byte: position low byte first,
// then the new value). Returns its length in bytes, 0 when nothing differs, or
// DiffTooLong when more than 165 bytes differ. `list` holds at least 498 bytes.
uint16_t DiffSettingsBlock(const uint8_t* newBank, const uint8_t* oldBank, uint8_t* list, int length);

// Plans a write of a built image: each bank's descriptor (CRC always; unchanged against
// `baseline` unless `fullWrite` or no baseline; else LZJB when it fits in 4000 bytes,
// else raw), written into `header` with the header CRC. The plan's request is the code
// byte and that header. `allUnchanged` tells that no bank would be sent.
SettingsWritePlan PlanSettingsWrite(const ImageBytes& image, HeaderBytes& header, const ImageBytes* baseline,
                                    bool fullWrite, bool* allUnchanged = nullptr);
// Turns every bank of a plan into a raw one (the answer Yes to "write the full settings?").
void MakeFullWrite(SettingsWritePlan& plan, const ImageBytes& image, HeaderBytes& header);

// True when the header's CRC (bytes 616-617 over bytes 0-615) matches.
bool HeaderCrcGood(const uint8_t* header);
// True when a received bank matches its descriptor's CRC. A descriptor left all zero
// (a panel that does not fill them) cannot be checked and passes.
bool BankMatchesDescriptor(const uint8_t* header, int bank, const uint8_t* bankBytes);

// One received bank message: exactly 20000 bytes is the raw bank; fewer is a 16-bit
// length and that many bytes of LZJB data, which must lie within what arrived. True when
// the bank was produced into `bank`.
bool TakeReceivedBank(const uint8_t* message, int received, uint8_t* bank, uint32_t* produced = nullptr);

// One received bank taken and checked against its descriptor. A descriptor with a CRC
// decides by the CRC of the whole bank; one left all zero cannot, so the bank must then
// fill all 20000 bytes: a shorter one is refused rather than taken as a partly filled bank
// (`incomplete` then tells so, for the message; `damaged`: the bytes did not unpack).
bool TakeCheckedBank(const uint8_t* header, int bankIndex, const uint8_t* message, int received, uint8_t* bank,
                     bool* incomplete = nullptr, bool* damaged = nullptr);

} // namespace kyr
