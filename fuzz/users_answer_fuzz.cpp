// The users window's rows from the panel's answer to "read user codes": the 924-byte block
// arrives through the link and each of the 31 rows is read as the grid reads it (name,
// code, rights, NFC tag). Whatever the bytes, the texts stay within their fields, a text
// written back never passes its field, and the code checks hold.
#include <array>
#include <cstdint>
#include <cstring>

#include "image/field_rows.h"
#include "image/text_fields.h"
#include "image/user_codes.h"
#include "support/fuzz_comm_rig.h"

using namespace kyr;
using namespace kyr::fuzz;

namespace {

// Writes the text back into a field with guard bytes around it: nothing may pass them.
void CheckWrittenBack(const QString& text, int width) {
    std::array<uint8_t, 64> buffer;
    buffer.fill(0xA5);
    TextToUtf8Field(text, buffer.data() + 8, width);
    for (int k = 0; k < 8; ++k)
        if (buffer[size_t(k)] != 0xA5) __builtin_trap();
    for (size_t k = size_t(8 + width + 1); k < buffer.size(); ++k)
        if (buffer[k] != 0xA5) __builtin_trap();
    if (buffer[size_t(8 + width)] != 0) __builtin_trap();
    // What was written reads back as a beginning of the text.
    if (!text.startsWith(Utf8FieldToText(buffer.data() + 8, width))) __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1 || size > 20000) return 0;
    CommRig rig(FramingOf(data[0]));
    bool refreshed = false;
    rig.table.hooks.RefreshUserCodes = [&] { refreshed = true; };
    CommandRequest request;
    request.command = CmdReadUserCodes;
    request.parameter = 0;
    request.arguments.assign(64, 0);
    std::memcpy(request.arguments.data(), "1234", 4);
    rig.run(request, data + 1, size - 1);
    if (!refreshed) return 0;

    UserCodeArea area;
    area.fill(0);
    std::copy(rig.table.data.userCodes.begin(), rig.table.data.userCodes.end(), area.begin());
    QStringList codes(UserRowCount + 1);
    for (int r = 0; r < UserRowCount; ++r) {
        const UserRecord& u = area.user[r];
        const QString name = Utf8FieldToText(u.name, UserNameWidth);
        const QString code = Utf8FieldToText(u.code, UserCodeWidth);
        if (name.toUtf8().size() > UserNameWidth || code.toUtf8().size() > UserCodeWidth) __builtin_trap();
        CheckWrittenBack(name, UserNameWidth);
        CheckWrittenBack(code, UserCodeWidth);
        for (const FieldRow& right : user_rows::rights) {
            const int64_t bit = ReadRow(right, u.bytes());
            if (bit != 0 && bit != 1) __builtin_trap();
        }
        const int64_t nfc = ReadRow(user_rows::nfcTag, u.bytes());
        if (nfc != 0 && nfc != 1) __builtin_trap();
        codes[r + 1] = code;
    }
    for (int r = 1; r <= UserRowCount; ++r) {
        // A code another row holds is never valid for this one.
        const bool valid = IsValidUserCode(codes[r], r, codes);
        if (valid && !HasCodeShape(codes[r])) __builtin_trap();
    }
    return 0;
}
