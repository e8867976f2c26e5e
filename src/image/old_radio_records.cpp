/*
 * Resets the older radio module's button actions to their defaults.
 */
#include "image/old_radio_records.h"

namespace kyr {

void ResetOldRadioActions(OldRadioActions& r) {
    r.fill(0);
    // The zone bits stay 0 from the fill above.
    for (int b = 0; b < OldRadioButtonCount; ++b)
        WriteRow(old_radio_button_rows::function, r.button[b].bytes(), OldRadioDefaultFunctions[b]);
    ApplyRowDefaults(old_radio_action_rows::all, r.bytes());
}

} // namespace kyr
