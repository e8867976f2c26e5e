#pragma once
// EventNotification: who is told about one event and how. Embedded in the records of
// inputs, outputs, sensors, shutters, the door phone and the system events.
#include <array>
#include <cstddef>
#include <cstdint>
#include <QString>
#include <QStringList>

#include "image/record_bytes.h"

namespace kyr {

#pragma pack(push, 1)
struct EventNotification : RecordBytesAccess<EventNotification> {
    uint8_t smsRecipients;    // bit n: phone n+1 of the phone book
    uint8_t callRecipients;   // bit n: phone n+1
    uint8_t emailRecipients;  // bit n: e-mail address n+1
    uint8_t pushClass;        // 0-4, see PushClassCount
    uint8_t text[31];         // narrow, width 30, plain letters only
    uint8_t voiceMessages[3]; // message identifiers in order, 0 after the last
    uint8_t tcpCode[2];       // monitoring station code, both 0 when none
    uint8_t flags;            // NotifyFlag bits; bits 4-7 are written 0
    uint8_t doorPhoneData[2]; // only the door phone gives these a meaning: kept as loaded
};
#pragma pack(pop)
static_assert(sizeof(EventNotification) == 43);
static_assert(offsetof(EventNotification, text) == 4);
static_assert(offsetof(EventNotification, voiceMessages) == 35);
static_assert(offsetof(EventNotification, tcpCode) == 38);
static_assert(offsetof(EventNotification, flags) == 40);
static_assert(offsetof(EventNotification, doorPhoneData) == 41);

namespace NotifyFlag {
constexpr uint8_t FlashSms = 0x01;
constexpr uint8_t AddSystemState = 0x02;
constexpr uint8_t Push = 0x04;
constexpr uint8_t Mqtt = 0x08;
constexpr uint8_t Known = 0x0F;
} // namespace NotifyFlag

constexpr int NotificationTextWidth = 30;
constexpr int PushClassCount = 5;
constexpr int VoiceMessageSlots = 3;

// Voice messages are files on the panel named "1.amr".."9.amr" and "A.amr".."F.amr";
// the lower-case letters a-f and the letter m are accepted as well, as the panel knows
// them. Anything else would name no message.
bool IsVoiceMessageId(QChar c);

// Stores the first three identifiers of a list such as "1,2,A" into the 3-byte field
// (unused positions 0). Commas and blanks separate; every other character that is no
// identifier, and identifiers past the third, are returned so the caller can say which
// entries were dropped.
QStringList ParseVoiceMessageList(const QString& text, uint8_t field[3]);
// The identifiers up to the first zero, joined with ",".
QString FormatVoiceMessageList(const uint8_t field[3]);

// The monitoring code as text (a zero byte ends it) and back. A text of fewer than two
// characters stores no code; characters go through the panel's code page so that a
// code loaded and stored again keeps its bytes.
QString TcpCodeToText(const uint8_t code[2]);
void TextToTcpCode(const QString& text, uint8_t code[2]);

} // namespace kyr
