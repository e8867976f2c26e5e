/*
 * Resets one output record to its defaults, including a numbered name.
 */
#include "image/output_records.h"

#include "image/text_fields.h"
#include "image/texts.h"

namespace kyr {

void ResetOutput(int n, OutputRecord& record) {
    record.fill(0);
    // n counts from 0, so n = 0 gives number 1.
    TextToUtf8Field(Tr(QStringLiteral("IDS_482")) + QString::number(n + 1), record.name, OutputNameWidth);
    ApplyRowDefaults(output_rows::all, record);
}

} // namespace kyr
