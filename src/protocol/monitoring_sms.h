#pragma once
// The monitoring test SMS: a text in the station's format that the panel sends as an SMS
// ("<phone>;Event=<panel identifier>,1,602,00,000=": a ContactID new event 602, periodic
// test report, partition 00, zone 000), its argument block and its request message.
#include <array>
#include <cstdint>
#include <optional>
#include <QString>

namespace kyr {

constexpr int32_t CmdTestSms = 19;
constexpr int32_t CmdMonitoringTestSms = 27;

// The argument block of CmdMonitoringTestSms: 49 characters at most and a terminator.
constexpr int MonitoringTestSmsSize = 50;
using MonitoringTestSmsText = std::array<uint8_t, MonitoringTestSmsSize>;

// Phone number and identifier are taken as narrow texts of at most 16 characters each.
// Empty when the joined text does not fit the block: a cut text would send a message the
// station cannot read, or to a wrong number.
std::optional<MonitoringTestSmsText> FormatMonitoringTestSms(const QString& phone, const QString& panelIdentifier);

// The request message: it goes out as a test SMS, so byte 0 is CmdTestSms, followed by
// the 50 bytes of the block.
std::array<uint8_t, 1 + MonitoringTestSmsSize> BuildMonitoringTestSmsRequest(const MonitoringTestSmsText& text);

} // namespace kyr
