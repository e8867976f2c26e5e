#pragma once
// The radio hub's keyfob buttons, the settings section "ORUCFG" (266 bytes): four button
// records of 64 bytes in the keyfob receiver's layout (function and zones, "add the
// keyfob's number", the two SMS texts), the SMS and e-mail recipient masks and eight
// bytes carried as they are. The hub itself keeps a copy of each button's function and
// zones (the keyfob pairs) and the double-click flag, which the settings write sends.
#include <array>
#include <cstdint>
#include <span>

#include "image/module_tab_records.h"
#include "protocol/hub_status.h"

namespace kyr {

constexpr int HubKeyfobConfigSize = 266;
constexpr int HubKeyfobFunctionCount = 8;   // "brak funkcji" .. "sprawdź status"
using HubKeyfobConfig = KeyfobReceiverConfig;
static_assert(sizeof(HubKeyfobConfig) == HubKeyfobConfigSize);

namespace hub_keyfob_rows {
// The hub's buttons have one function more than the receiver's ("sprawdź status").
inline constexpr FieldRow function =
    BitsRow(KYR_FIELD(KeyfobButtonConfig, functionZones), 0, 4, 0, HubKeyfobFunctionCount - 1, 0, "CAP_xk4_function");
} // namespace hub_keyfob_rows

// The list item a function field selects: bits 0-3 read as a signed 4-bit number, so 8 to
// 15 select nothing (-1).
int HubKeyfobFunctionItem(uint8_t functionZones);
// The function field for a list item; no item (-1) gives 15.
uint8_t HubKeyfobFunctionField(int item);

// The hub's copy of the buttons, from the section: per button its function and its zones.
std::array<uint8_t, 8> HubKeyfobPairsOf(std::span<const uint8_t, HubKeyfobConfigSize> section);
// The hub's copy and the double-click flag into the image, as a settings write sends them.
void ApplyHubKeyfobConfig(std::span<const uint8_t, HubKeyfobConfigSize> section, bool doubleClick, HubImage& image);

} // namespace kyr
