/*
 * Resets one input record in place; n counts from 0, so n = 0 gets a name ending in 1.
 */
#include "image/input_records.h"

#include "image/text_fields.h"
#include "image/texts.h"

namespace kyr {

void ResetInput(int n, InputRecord& record) {
    record.fill(0);
    TextToUtf8Field(Tr(QStringLiteral("IDS_481")) + QString::number(n + 1), record.name, InputNameWidth);
    ApplyRowDefaults(input_rows::all, record);
}

} // namespace kyr
