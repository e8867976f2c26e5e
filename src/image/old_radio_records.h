#pragma once
// How the panel reacts to the five buttons of the older radio module's remote controls
// (settings section "QHCFG"): per button the function and zone, whether the remote's
// number is added to the texts, and the two SMS texts; then the SMS and e-mail recipients
// and the module's buzzer.
#include <cstddef>
#include <cstdint>

#include "image/field_rows.h"
#include "image/options_records.h"
#include "image/record_bytes.h"

namespace kyr {

constexpr int OldRadioButtonCount = 5;        // A-E
constexpr int OldRadioFunctionCount = 8;      // "brak funkcji" .. "sprawdź status"
constexpr int OldRadioZoneCount = 4;          // "Strefa 1" .. "Strefa 4"
constexpr int OldRadioSmsWidth = 30;

#pragma pack(push, 1)
struct OldRadioButtonAction : RecordBytesAccess<OldRadioButtonAction> {
    uint8_t functionZone;   // bits 0-3 function index, bits 4-7 zone index
    uint8_t addRemoteNumber;
    uint8_t smsOn[31];      // narrow, width 30
    uint8_t smsOff[31];
};

struct OldRadioActions : RecordBytesAccess<OldRadioActions> {
    OldRadioButtonAction button[OldRadioButtonCount];
    uint8_t smsRecipients;     // bit n: phone n+1
    uint8_t options;           // bit 0 buzzer on; the other bits kept
    uint8_t emailRecipients;   // bit n: address n+1
    uint8_t unused323[8];
};
#pragma pack(pop)

static_assert(sizeof(OldRadioButtonAction) == 64);
static_assert(offsetof(OldRadioButtonAction, smsOff) == 33);
static_assert(sizeof(OldRadioActions) == 331);
static_assert(offsetof(OldRadioActions, smsRecipients) == 320);
static_assert(offsetof(OldRadioActions, emailRecipients) == 322);

namespace old_radio_button_rows {
inline constexpr FieldRow function = BitsRow(KYR_FIELD(OldRadioButtonAction, functionZone), 0, 4, 0, 7, 0, "CAP_qh_function");
inline constexpr FieldRow zone = BitsRow(KYR_FIELD(OldRadioButtonAction, functionZone), 4, 4, 0, 3, 0, "CAP_qh_zone");
inline constexpr FieldRow addNumber = FlagRow(KYR_FIELD(OldRadioButtonAction, addRemoteNumber), 0, "CAP_qh_add_number");
inline constexpr FieldRow smsOn = TextRow(KYR_FIELD(OldRadioButtonAction, smsOn), OldRadioSmsWidth, "CAP_qh_sms_on");
inline constexpr FieldRow smsOff = TextRow(KYR_FIELD(OldRadioButtonAction, smsOff), OldRadioSmsWidth, "CAP_qh_sms_off");
inline constexpr FieldRow all[] = {function, zone, addNumber, smsOn, smsOff};
} // namespace old_radio_button_rows

namespace old_radio_action_rows {
inline constexpr FieldRow smsRecipients = MaskRow(KYR_FIELD(OldRadioActions, smsRecipients), 0, 8, 1, "CAP_qh_sms_recipients");
inline constexpr FieldRow buzzer = BitRow(KYR_FIELD(OldRadioActions, options), 0, 0, "CAP_qh_buzzer");
inline constexpr FieldRow emailRecipients = MaskRow(KYR_FIELD(OldRadioActions, emailRecipients), 0, 8, 0, "CAP_qh_email_recipients");
inline constexpr FieldRow all[] = {smsRecipients, buzzer, emailRecipients};
} // namespace old_radio_action_rows

// A detector's lost link while disarmed: 0 tamper ("sabotaż"), 1 failure ("awaria").
inline constexpr FieldRow oldRadioLinkLossRow =
    BitRow(KYR_FIELD(GeneralOptions, networkOptions), NetworkOption::OldRadioLinkLossIsFailure, 0, "CAP_qh_link_loss");

// The functions of buttons A-E in a new configuration: arm night, disarm, loud panic,
// check status, none.
inline constexpr uint8_t OldRadioDefaultFunctions[OldRadioButtonCount] = {4, 5, 6, 7, 0};

// Defaults of a new configuration: every byte zero, then the functions above, every zone
// "Strefa 1", SMS to phone 1 only.
void ResetOldRadioActions(OldRadioActions& r);

} // namespace kyr
