/*
 * Decodes the radio hub's answers into a HubImage and answers questions about that image. A poll
 * reply and its continuation are joined first, then DecodeHubAnswer picks the decoder by the first
 * byte. Status and radio answers are lists of typed records and share one parsing loop; serials
 * and settings have fixed layouts. Status and radio answers are parsed into a copy that replaces
 * the image after full success, because the record parsers store as they go. The remaining
 * functions read fault, event and occupancy state from the image or turn codes into texts.
 */
#include "protocol/hub_status.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "image/bytes.h"
#include "image/texts.h"

namespace kyr {

namespace {

// Record types.
constexpr uint8_t RecEnd = 0, RecDevices = 1, RecShutters = 2, RecSkip = 4, RecKeyfob = 5, RecState = 6;

// The entries of a record may not exceed what its length byte gives after the 4-byte mask
// field. The limit is unsigned, as the hub's firmware counts it: a length byte below 4
// sets no limit (the bytes received still do).
uint32_t EntryLimit(uint8_t len) { return uint32_t(len) - 4u; }

// Type 1 and type 2 records of both answer kinds: a mask field of 4 bytes, then one entry
// of `entrySize` bytes for each set bit. `store(k, entry)` keeps entry k, `clear(k)` runs
// for every clear bit. The whole record must lie within `length` before anything of it
// is stored; an entry beyond the record's own length byte is not stored.
template <typename Store, typename Clear>
HubDecodeResult ParseMaskRecord(const uint8_t* p, size_t& i, size_t length, uint8_t len, int bitsCount,
                                uint32_t& mask, int entrySize, HubDecodeResult tooLong, Store store, Clear clear) {
    // The caller's loop keeps i at or below length, so this subtraction cannot wrap.
    if (length - i < 4) return HubDecodeResult::Truncated;
    // With 16 positions two bytes are used as the mask, yet the field still takes four, as the
    // step of i below shows.
    const uint32_t value = bitsCount == 32 ? getU32(p + i) : getU16(p + i);
    // Three set bits with 2-byte entries need 4 + 6 = 10 bytes. Checking the sum here lets the
    // loop below read entries without a bounds test of its own.
    const size_t need = 4 + size_t(std::popcount(value)) * size_t(entrySize);
    if (length - i < need) return HubDecodeResult::Truncated;
    mask = value;
    i += 4;
    const uint32_t limit = EntryLimit(len);
    uint32_t taken = 0;
    for (int k = 0; k < bitsCount; ++k) {
        // Entries are packed without gaps: mask 0b101 puts the first entry at position 0 and the
        // second at position 2, so a clear bit must not move i.
        if (!(value & (1u << k))) {
            clear(k);
            continue;
        }
        // A length byte of 10 leaves 6 bytes, enough for three 2-byte entries; a fourth set bit
        // ends the parse. The mask and the earlier entries are stored by then, so the caller has
        // to discard the target.
        if (taken + uint32_t(entrySize) > limit) return tooLong;
        store(k, p + i);
        i += size_t(entrySize);
        taken += uint32_t(entrySize);
    }
    return HubDecodeResult::Ok;
}

template <size_t N>
void CopyInto(std::array<uint8_t, N>& to, const uint8_t* from) { std::memcpy(to.data(), from, N); }

// The record loop both answer kinds share. The next record starts right after the body
// its type defines; `record(type, len, i)` reads that body from i on and moves i past it.
template <typename Record>
HubDecodeResult ParseRecords(std::span<const uint8_t> payload, unsigned length, Record record) {
    // The length is what the answer claims, the payload what arrived. Bytes past the length, such
    // as padding, are ignored.
    if (length > payload.size()) return HubDecodeResult::Truncated;
    size_t i = 0;
    while (i < length) {
        if (length - i < 2) return HubDecodeResult::Truncated;
        const uint8_t type = payload[i], len = payload[i + 1];
        i += 2;
        // A type 0 record stops the parse with a result other than Ok, so DecodeHubAnswer drops
        // its parsed copy in this case too.
        if (type == RecEnd) return HubDecodeResult::EndRecord;
        const HubDecodeResult r = record(type, len, i);
        if (r != HubDecodeResult::Ok) return r;
    }
    return HubDecodeResult::Ok;
}

} // namespace

HubDecodeResult ParseHubDeviceStatus(HubImage& image, std::span<const uint8_t> payload, unsigned length) {
    const uint8_t* p = payload.data();
    // The record body's position is passed by reference: each case must move i past what it read,
    // or the loop takes body bytes for the next header.
    return ParseRecords(payload, length, [&](uint8_t type, uint8_t len, size_t& i) {
        switch (type) {
        case RecDevices:
            return ParseMaskRecord(p, i, length, len, 32, image.deviceMask, 2, HubDecodeResult::DeviceEntries,
                                   [&](int k, const uint8_t* e) { CopyInto(image.deviceStates[size_t(k)], e); },
                                   [](int) {});
        case RecShutters:
            return ParseMaskRecord(p, i, length, len, 16, image.shutterMask, 1, HubDecodeResult::ShutterEntries,
                                   [&](int k, const uint8_t* e) { image.shutterFlags[size_t(k)] = *e; },
                                   [](int) {});
        // This record has no body, so i already stands at the next header and the length byte is
        // not used.
        case RecSkip: return HubDecodeResult::Ok;
        case RecKeyfob:
            // The length byte must match exactly, because the copy below takes a fixed number of
            // bytes.
            if (len != 6) return HubDecodeResult::KeyfobEventLength;
            if (length - i < 6) return HubDecodeResult::Truncated;
            CopyInto(image.keyfobEvent, p + i);
            i += 6;
            return HubDecodeResult::Ok;
        case RecState:
            if (len != 9) return HubDecodeResult::HubStateLength;
            if (length - i < 9) return HubDecodeResult::Truncated;
            CopyInto(image.state, p + i);
            i += 9;
            return HubDecodeResult::Ok;
        default: return HubDecodeResult::UnknownRecord;
        }
    });
}

HubDecodeResult ParseHubRadioStatus(HubImage& image, std::span<const uint8_t> payload, unsigned length) {
    const uint8_t* p = payload.data();
    return ParseRecords(payload, length, [&](uint8_t type, uint8_t len, size_t& i) {
        switch (type) {
        case RecDevices:
            // A position whose bit is clear has no device any more: its type goes to 0.
            return ParseMaskRecord(p, i, length, len, 32, image.deviceMask, 6, HubDecodeResult::DeviceEntries,
                                   [&](int k, const uint8_t* e) { CopyInto(image.deviceRadio[size_t(k)], e); },
                                   [&](int k) { image.deviceRadio[size_t(k)][0] = 0; });
        // Radio bytes of a shutter whose bit is clear stay as they were, so readers have to check
        // the mask.
        case RecShutters:
            return ParseMaskRecord(p, i, length, len, 16, image.shutterMask, 4, HubDecodeResult::ShutterEntries,
                                   [&](int k, const uint8_t* e) { CopyInto(image.shutterRadio[size_t(k)], e); },
                                   [](int) {});
        // In a radio answer these three types are passed over as bare two-byte headers.
        case RecSkip:
        case RecKeyfob:
        case RecState: return HubDecodeResult::Ok;
        default: return HubDecodeResult::UnknownRecord;
        }
    });
}

// Returns the class stored, 1 to HubSerialClasses, or 0 when nothing was stored.
int DecodeHubSerials(HubImage& image, std::span<const uint8_t> payload, unsigned length) {
    if (length > payload.size() || length < 2) return 0;
    const int c = payload[0];
    static constexpr int records[] = {32, 16, 8};
    if (c < 1 || c > HubSerialClasses) return 0;
    // Whole records only: a record cut by the answer's end is not stored.
    const int n = std::min(records[c - 1], int(length - 2) / HubSerialRecordSize);
    if (n == 0) return 0;
    // The first two payload bytes precede the records and are not part of the table.
    std::memcpy(image.serialTable[size_t(c - 1)].data(), payload.data() + 2, size_t(n) * HubSerialRecordSize);
    return c;
}

bool DecodeHubSettings(HubImage& image, std::span<const uint8_t> answer) {
    // The offsets below count from the start of the whole answer, kind byte included, unlike the
    // payload offsets of the other decoders.
    if (answer.size() < size_t(HubSettingsAnswerSize) || answer[0] != uint8_t(HubAnswerKind::Settings)) return false;
    const uint8_t* a = answer.data();
    for (int k = 0; k < HubDevicePositions; ++k) CopyInto(image.deviceConfig[size_t(k)], a + 2 + 6 * k);
    for (int k = 0; k < HubShutterCount; ++k) CopyInto(image.shutterConfig[size_t(k)], a + 194 + 3 * k);
    image.pollInterval = getU16(a + 242);
    image.settingsReserved = {a[244], a[245]};
    CopyInto(image.keyfobPairs, a + 246);
    image.keyfobDoubleClick = a[254];
    // This flag is what lets HubWriteSettingsRequest build a write, so it is set after all fields
    // are in.
    image.settingsRead = true;
    return true;
}

QString HubDecodeFailureText(HubDecodeResult result) {
    // The number shown is the enumerator's value; reordering the enum changes the codes users see.
    return QStringLiteral("Błąd dekodowania statusu RUV kod:") + QString::number(int(result));
}

std::vector<uint8_t> AssembleHubPollAnswer(std::span<const uint8_t> reply, std::span<const uint8_t> continuation) {
    if (reply.size() < 2) return {};
    const size_t first = std::min(reply.size(), size_t(HubPollReplySize));
    std::vector<uint8_t> out(reply.begin(), reply.begin() + std::ptrdiff_t(first));
    // The continuation starts at payload byte 110; the first field already holds 110-115.
    if (first == size_t(HubPollReplySize) && continuation.size() >= size_t(HubPollContinuationSize)) {
        // The overlap is six bytes, 110 to 115, and is skipped in the continuation. If the
        // continuation is missing or short, the reply goes on alone, and a length byte that claims
        // more is reported as Truncated by the decoder.
        const size_t skip = size_t(HubPollReplySize - 2 - HubPollContinuationStart);
        out.insert(out.end(), continuation.begin() + std::ptrdiff_t(skip),
                   continuation.begin() + HubPollContinuationSize);
    }
    return out;
}

HubDecodeOutcome DecodeHubAnswer(HubImage& image, std::span<const uint8_t> answer, bool applySettings) {
    HubDecodeOutcome out;
    if (answer.empty()) return out;
    out.kind = answer[0];
    const auto kind = HubAnswerKind(answer[0]);
    const bool hasData = kind == HubAnswerKind::DeviceStatus || kind == HubAnswerKind::RadioQuality ||
                         kind == HubAnswerKind::Serials || kind == HubAnswerKind::Settings;
    // Other kinds carry nothing to decode; the caller gets the kind byte and an untouched image.
    if (!hasData) return out;
    if (answer.size() < 2) {
        out.result = HubDecodeResult::Truncated;
        return out;
    }
    const unsigned length = answer[1];
    const std::span<const uint8_t> payload = answer.subspan(2);
    switch (kind) {
    case HubAnswerKind::DeviceStatus: {
        // An answer that does not parse whole is refused whole: a record cut short (the
        // link pads a short message) must not leave half a device list behind.
        HubImage parsed = image;
        out.result = ParseHubDeviceStatus(parsed, payload, length);
        out.redraw = out.result == HubDecodeResult::Ok;
        if (out.redraw) image = parsed;
        break;
    }
    case HubAnswerKind::RadioQuality: {
        HubImage parsed = image;
        out.result = ParseHubRadioStatus(parsed, payload, length);
        if (out.result == HubDecodeResult::Ok) image = parsed;
        out.redraw = true;
        // Byte 0 of a radio entry is the device type, so changes in signal values do not count
        // here. The whole table is remembered at the first difference, which reports a change once
        // and makes further comparing needless. After a failed parse the comparison runs on the
        // old radio bytes.
        for (int k = 0; k < HubDevicePositions; ++k)
            if (image.deviceRadio[size_t(k)][0] != image.previousDeviceRadio[size_t(k)][0]) {
                image.previousDeviceRadio = image.deviceRadio;
                out.deviceTypesChanged = true;
                break;
            }
        break;
    }
    case HubAnswerKind::Serials:
        // Tested here as well, because DecodeHubSerials answers 0 for an overlong length and for
        // an unknown class alike.
        if (length > payload.size()) {
            out.result = HubDecodeResult::Truncated;
            break;
        }
        out.serialClass = DecodeHubSerials(image, payload, length);
        out.redraw = true;
        break;
    case HubAnswerKind::Settings:
        out.redraw = true;
        // Without this permission the answer is still reported and redrawn, but the configuration
        // in the image and its settingsRead flag stay as they are.
        if (!applySettings) break;
        out.settingsApplied = DecodeHubSettings(image, answer);
        if (!out.settingsApplied) out.result = HubDecodeResult::Truncated;
        break;
    default: break;
    }
    return out;
}

bool StoreHubSensorTable(HubImage& image, std::span<const uint8_t> table) {
    // A short table is refused before the first copy, so sensors of two reads do not mix.
    if (table.size() < sizeof(image.sensors)) return false;
    for (int k = 0; k < HubSensorCount; ++k) CopyInto(image.sensors[size_t(k)], table.data() + k * HubSensorRecordSize);
    return true;
}

// The two low bits of the flags byte give a code from 0 to 3, where 0 means no fault.
int HubFaultCode(const HubImage& image) { return image.state[hubstate::Flags] & 0x03; }

QString HubStateText(const HubImage& image) {
    const int code = HubFaultCode(image);
    if (code > 0) return QStringLiteral("Awaria kod:") + QString::number(code);
    return TrId("IDS_185");
}

bool HubTamper(const HubImage& image) { return image.state[hubstate::Flags] & 0x08; }
bool HubLearnMode(const HubImage& image) { return image.state[hubstate::Flags] & 0x10; }
bool HubWalkTest(const HubImage& image) { return image.state[hubstate::Flags] & 0x20; }
bool HubJamming(const HubImage& image) { return image.state[hubstate::Flags] & 0x40; }

// Hands out an event once although the state repeats it in later answers. Code and data are
// compared together, so the same code with other data counts as new. The sequence A, A, 0, A
// yields A twice.
std::optional<HubEvent> TakeHubEvent(HubImage& image) {
    std::array<uint8_t, 5> now{};
    std::memcpy(now.data(), image.state.data() + hubstate::EventCode, now.size());
    if (now[0] == 0) {
        // The hub has let go of its event: the same event later is a new one.
        image.announcedEvent = {};
        return std::nullopt;
    }
    if (now == image.announcedEvent) return std::nullopt;
    image.announcedEvent = now;
    HubEvent e;
    e.code = now[0];
    std::memcpy(e.data.data(), now.data() + 1, 4);
    return e;
}

std::array<QString, 21> HubEventTexts() {
    // The index is the event code. Entries 0, 15 and 17 stay empty strings.
    std::array<QString, 21> t;
    t[1] = TrId("IDS_139");
    t[2] = TrId("IDS_630");
    t[3] = TrId("IDS_631");
    t[4] = TrId("IDS_632");
    t[5] = TrId("IDS_147");
    t[6] = TrId("IDS_148");
    t[7] = QStringLiteral("Tryb dodawania nowych urządzeń aktywny.");
    t[8] = QStringLiteral("Tryb dodawania nowych urządzeń wyłączony.");
    t[9] = QStringLiteral("Tryb testowania urządzeń aktywny.");
    t[10] = QStringLiteral("Tryb testowania urządzeń wyłączony.");
    t[11] = TrId("IDS_148a");
    t[12] = TrId("IDS_148b");
    t[13] = TrId("IDS_148d");
    t[14] = QStringLiteral("Konfiguracja zapisana");
    t[16] = QStringLiteral("Konfiguracja odczytana");
    t[18] = QStringLiteral("Pomyślne pobranie backupu ustawień");
    t[19] = QStringLiteral("Trwa przetwarzanie backupu ustawień");
    t[20] = QStringLiteral("Błąd pobrania backupu ustawień");
    return t;
}

QString HubEventText(const HubEvent& event, const std::array<QString, 21>& texts) {
    const auto hex = [](uint8_t b) { return QString::number(b, 16); };
    const auto& d = event.data;
    if (event.code >= 1 && event.code <= 20) {
        QString text = texts[event.code];
        // A nonzero first data byte follows the text as two upper-case hex digits: 10 gives "0A".
        if (d[0] != 0) text += QLatin1Char(' ') + QStringLiteral("%1").arg(d[0], 2, 16, QLatin1Char('0')).toUpper();
        return text;
    }
    // The bytes are printed last to first: 0x78, 0x56, 0x34, 0x12 come out as "12345678".
    if (event.code == 100) return QStringLiteral("Commit ID:") + hex(d[3]) + hex(d[2]) + hex(d[1]) + hex(d[0]);
    return QStringLiteral("kod:%1 data:").arg(event.code) + hex(d[3]) + hex(d[2]) + hex(d[1]) + hex(d[0]);
}

void ResetHubSupervision(HubImage& image) {
    // Sets 10 minutes in bits 0-4 and keeps bits 5-7, among them the economy flag: 0x25 becomes
    // 0x2A. Positions without a device are changed too.
    for (HubDeviceConfig& c : image.deviceConfig) c[0] = uint8_t((c[0] & 0xE0) | 10);
}

QString HubDeviceTypeName(int type) {
    static const char* const names[HubDeviceTypeCount] = {
        "Brak", "Czujka ruchu PIR-oru", "Kontaktron TVL-oru", "Czujka zalania WQ-oru", "Czujka dymu DYX-oru",
        "Moduł I/O Bat IO-oru", "Moduł I/O IO-oru-24V", "Moduł I/O IO-oru-230V", "Gniazdo 230V O-oru",
        "Czuj.temp T-oru", "Ster.roletowy VRB-W"};
    if (type < 0 || type >= HubDeviceTypeCount) return QString();
    return QString::fromUtf8(names[type]);
}

int HubDeviceGridRows(int type) {
    // Types 6 and 7 are the two-channel I/O modules, with one row for each channel.
    if (type == 6 || type == 7) return 2;
    if (type == 9 || type == 10) return 0;
    return 1;
}

int DeviceTypeCode(int kind) {
    static constexpr int codes[] = {1, 2, 3, 5};
    if (kind < 0 || kind > 3) return -1;
    return codes[kind];
}

int HubPositionCount(int kind) {
    static constexpr int counts[] = {HubDevicePositions, HubShutterCount, HubSensorCount, HubKeyfobCount};
    if (kind < 0 || kind > 3) return 0;
    return counts[kind];
}

bool HubPositionTaken(const HubImage& image, int kind, int position) {
    // An unknown kind has a count of 0 and fails here, so the switch sees positions that fit its
    // masks and tables.
    if (position < 0 || position >= HubPositionCount(kind)) return false;
    switch (kind) {
    case 0: return (image.deviceMask >> position) & 1u;
    case 1: return (image.shutterMask >> position) & 1u;
    case 2: {
        if (image.sensors[size_t(position)][5] != 0) return true;   // connected, no link or not ready
        // A sensor with status byte 0 still holds its position if any of its four serial bytes, in
        // the table of class 3, is nonzero.
        const auto& table = image.serialTable[2];
        const size_t at = size_t(position) * HubSerialRecordSize;
        return (table[at] | table[at + 1] | table[at + 2] | table[at + 3]) != 0;
    }
    default: return false;
    }
}

std::optional<int> FirstFreeHubPosition(const HubImage& image, int kind) {
    // The lowest free position wins; a full or unknown kind gives no value.
    for (int p = 0; p < HubPositionCount(kind); ++p)
        if (!HubPositionTaken(image, kind, p)) return p;
    return std::nullopt;
}

uint32_t SwapBytes32(uint32_t value) {
    // 0x11223344 becomes 0x44332211; a second call restores the value.
    return (value >> 24) | ((value >> 8) & 0xFF00u) | ((value << 8) & 0xFF0000u) | (value << 24);
}

int ClassifyLinkQuality(int8_t rssi, uint8_t lqi) {
    // The signal strength is signed and usually lowers the score: quality 50 with -40 gives 350 -
    // 120 = 230, level 2. The limits are exclusive, so exactly 400 is still level 2.
    const int score = 7 * int(lqi) + 3 * int(rssi);
    if (score > 400) return 3;
    if (score > 200) return 2;
    if (score > 0) return 1;
    return 0;
}

QString SignalLevelText(int level) {
    switch (level) {
    case 3: return TrId("IDS_440");
    case 2: return TrId("IDS_441");
    case 1: return TrId("IDS_442");
    // Level 0 and any value outside 1 to 3 share the lowest text.
    default: return TrId("IDS_443");
    }
}

} // namespace kyr
