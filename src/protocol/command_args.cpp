// The argument blocks of the window side's commands: the clock record, text fields, the
// master codes, a voice file, a touch panel's screens and a radio hub request, each built
// as the panel reads it.
#include "protocol/command_table.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "image/bytes.h"
#include "image/text_fields.h"

namespace kyr {

ClockRecord BuildClockRecord(const QDateTime& local) {
    const QDate d = local.date();
    const QTime t = local.time();
    ClockRecord r{};
    // The year is one byte counted from 2000, so 2024 is stored as 24.
    r[0] = uint8_t(std::abs(d.year() - 2000));
    r[1] = uint8_t(d.month());
    r[2] = uint8_t(d.day());
    r[3] = uint8_t(t.hour());
    r[4] = uint8_t(t.minute());
    r[5] = uint8_t(t.second());
    // Only the low byte of the milliseconds is kept: 999 goes out as 231.
    r[6] = uint8_t(t.msec() & 0xFF);
    // The panel's week starts on Sunday: Qt's 7 becomes 1, Monday's 1 becomes 2 and Saturday's 6
    // becomes 7.
    r[7] = uint8_t(d.dayOfWeek() % 7 + 1);   // Qt: 1 Monday .. 7 Sunday
    return r;
}

// The result has exactly `width` bytes: text is converted to CP1250 first, then cut or
// zero-padded. Text that fills the width leaves no terminating zero, and a negative width gives an
// empty block.
std::vector<uint8_t> TextFieldArgs(const QString& text, int width) {
    std::vector<uint8_t> field(size_t(std::max(width, 0)), 0);
    const QByteArray narrow = ToCp1250(text);
    const int n = std::min<int>(int(narrow.size()), width);
    if (n > 0) std::memcpy(field.data(), narrow.constData(), size_t(n));
    return field;
}

static void putMasterCode(const QString& code, std::vector<uint8_t>& out) {
    // The cut to four bytes bounds the copy below, so MasterCodeField must be at least 4.
    const QByteArray narrow = ToCp1250(code).left(4);
    uint8_t field[MasterCodeField] = {};
    std::memcpy(field, narrow.constData(), size_t(narrow.size()));
    out.insert(out.end(), field, field + MasterCodeField);
}

std::vector<uint8_t> MasterCodeArgs(const QString& current, const QString& newCode) {
    std::vector<uint8_t> out;
    putMasterCode(current, out);
    // Null and empty differ here: a null newCode leaves the block at one field, an empty one
    // appends a field of zeros.
    if (!newCode.isNull()) putMasterCode(newCode, out);
    return out;
}

bool VoiceFileArgs(const QByteArray& file, const QString& name, std::vector<uint8_t>& out) {
    static const QString names = QStringLiteral("123456789ABCDEF");
    if (file.isEmpty() || file.size() > 0xFFFF) return false;
    // One character of 1-9 or A-F followed by .amr: "A.amr" passes, "0.amr" does not.
    if (name.size() != 5 || !name.endsWith(QStringLiteral(".amr")) || !names.contains(name[0])) return false;
    out.assign(2 + VoiceNameField, 0);
    putU16(out.data(), uint16_t(file.size()));
    const QByteArray n = name.toLatin1();
    std::memcpy(out.data() + 2, n.constData(), size_t(n.size()));
    out.insert(out.end(), file.begin(), file.end());
    return true;
}

std::vector<uint8_t> ReadScreensArgs(int panel, bool largePanel) {
    return {uint8_t(panel), uint8_t(largePanel ? 1 : 0)};
}

bool WriteScreensArgs(int panel, const std::vector<uint8_t>& compressed, std::vector<uint8_t>& out) {
    if (panel < 0 || panel >= ScreenSetCount || compressed.empty() || compressed.size() > size_t(CompressBufferSize))
        return false;
    out.assign(3, 0);
    out[0] = uint8_t(panel);
    putU16(out.data() + 1, uint16_t(compressed.size()));
    out.insert(out.end(), compressed.begin(), compressed.end());
    return true;
}

bool HubRequestArgs(const std::vector<uint8_t>& request, std::vector<uint8_t>& out, const std::vector<uint8_t>& backup) {
    // request[0] is the request's length counting itself, so of {3, 7, 1, 9} three bytes are taken
    // and the 9 is dropped. Only HubWriteBackup looks at `backup`, which must then have its exact
    // size.
    if (request.size() < 2 || request[0] < 2 || request.size() < request[0]) return false;
    out.assign(request.begin(), request.begin() + request[0]);
    if (request[1] == HubWriteBackup) {
        if (backup.size() != size_t(HubBackupSize)) return false;
        out.insert(out.end(), backup.begin(), backup.end());
    }
    return true;
}

} // namespace kyr
