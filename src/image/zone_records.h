#pragma once
// Records of the zones page: the four zones ("STREFY"), the phone book ("TEL", "EMAIL",
// the names in "NAPIS") and the free information text ("NAPIS").
#include <cstddef>
#include <cstdint>
#include <QString>

#include "image/record_bytes.h"

namespace kyr {

constexpr int ZoneCount = 4;
constexpr int PhoneBookSize = 8;
constexpr int ZoneNameWidth = 20;       // UTF-8 bytes
constexpr int MaxZoneTime = 600;        // seconds
constexpr int PhoneNumberWidth = 16;
constexpr int EmailAddressWidth = 30;
constexpr int PhoneNameWidth = 20;
constexpr int InfoTextWidth = 359;

#pragma pack(push, 1)
struct ZoneRecord : RecordBytesAccess<ZoneRecord> {
    uint8_t name[21];        // UTF-8, width 20
    uint8_t unused21;
    uint16_t entryTime;      // seconds, 0-600
    uint16_t exitTime;       // seconds, 0-600
    uint8_t fullArmTimers;   // bits 0-3 timers 1-4; bits 4-7 kept as loaded
    uint8_t nightArmTimers;  // bits 0-3 timers 1-4; bits 4-7 kept as loaded
    uint8_t options;         // bits 0-4 ZoneOption; bits 5-7 kept as loaded
    uint8_t unused29[5];
};

struct ZoneSection : RecordBytesAccess<ZoneSection> {
    ZoneRecord zone[ZoneCount];
};

struct PhoneNumbers : RecordBytesAccess<PhoneNumbers> {
    uint8_t number[PhoneBookSize][17];   // narrow, width 16: digits and a leading "+"
};

struct EmailAddresses : RecordBytesAccess<EmailAddresses> {
    uint8_t address[PhoneBookSize][31];  // narrow, width 30
};

struct InfoText : RecordBytesAccess<InfoText> {
    uint8_t text[360];                   // narrow, width 359
    uint8_t phoneName[PhoneBookSize][21];// narrow, width 20
};
#pragma pack(pop)

static_assert(sizeof(ZoneRecord) == 34);
static_assert(offsetof(ZoneRecord, entryTime) == 22);
static_assert(offsetof(ZoneRecord, exitTime) == 24);
static_assert(offsetof(ZoneRecord, fullArmTimers) == 26);
static_assert(offsetof(ZoneRecord, options) == 28);
static_assert(sizeof(ZoneSection) == 136);
static_assert(sizeof(PhoneNumbers) == 136);
static_assert(sizeof(EmailAddresses) == 248);
static_assert(sizeof(InfoText) == 528);
static_assert(offsetof(InfoText, phoneName) == 360);

namespace ZoneOption {
constexpr int TimerOnlyArms = 0;        // a timer arms but never disarms
constexpr int PostponeArming = 1;       // postpone timer arming 30 min while not ready
constexpr int Tamper24h = 2;            // a tamper in the zone raises a 24-hour alarm
constexpr int NoEntryTimeNight = 3;
constexpr int NoExitTimeNight = 4;
constexpr int OwnedBits = 5;
} // namespace ZoneOption

// Keeps only decimal digits, and a "+" when it is the very first character.
QString KeepPhoneDigits(const QString& text);

// A typed phone number as it will be stored: leading and trailing blanks dropped, then
// only digits and a leading "+". `ok` is false when the result does not fit the
// 16-character field: such a number is refused, never cut.
QString NormalizePhoneNumber(const QString& typed, bool* ok);

} // namespace kyr
