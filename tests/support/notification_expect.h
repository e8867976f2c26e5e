#pragma once
// What showing a notification on its grids and storing it again, with no edit, makes of
// it: nothing changes. (Plain letters, the voice-message check, the two-character code and
// the cleared flag bits 4-7 apply only to what is typed or ticked.)
#include <cstring>

#include "image/notification_record.h"
#include "image/text_fields.h"

namespace kyr::test {

inline EventNotification ExpectedNotificationAfterRoundTrip(const EventNotification& in) { return in; }

// A narrow text field as storing its shown text leaves it.
inline void NormalizeNarrowField(uint8_t* field, int n) { TextToAnsiField(AnsiFieldToText(field, n), field, n); }

} // namespace kyr::test
