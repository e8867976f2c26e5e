/*
 * Checks user codes, converts the user area to and from an enciphered codes file, and overwrites
 * memory that held secrets. Writing and reading derive the same 16-byte key from the program key
 * and the master code, and run the same cipher call over header, records and tail separately.
 * Reading deciphers the header first and compares it with the plain one, so a wrong master code is
 * found before any record is touched.
 */
#include "image/user_codes.h"

#include <algorithm>
#include <cstring>
#include <string.h>

#include "image/cipher.h"
#include "image/text_fields.h"
#include "image/texts.h"

namespace kyr {

// ---- secrets ---------------------------------------------------------------------------

void WipeSecret(void* data, std::size_t size) {
    // A null pointer or a zero size does nothing.
    if (data && size) explicit_bzero(data, size);
}

void WipeSecret(QString& text) {
    // data() detaches a shared text first; the other copy belongs to whoever shares it.
    if (!text.isEmpty()) WipeSecret(text.data(), size_t(text.size()) * sizeof(QChar));
    text.clear();
}

void WipeSecret(QByteArray& bytes) {
    if (!bytes.isEmpty()) WipeSecret(bytes.data(), size_t(bytes.size()));
    bytes.clear();
}

MasterCodeBytes MasterCodeFromText(const QString& text) {
    MasterCodeBytes out{};
    TextToUtf8Field(text, out.data(), UserCodeWidth);
    return out;
}

// ---- codes --------------------------------------------------------------------------------

bool HasCodeShape(const QString& code) {
    // Size and index count UTF-16 units, and only the first four are examined: "12#4" passes,
    // "12a4" does not.
    if (code.size() < UserCodeWidth) return false;
    for (int k = 0; k < UserCodeWidth; ++k) {
        const char16_t c = code[k].unicode();
        if ((c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z')) return false;
    }
    return true;
}

bool IsValidUserCode(const QString& code, int row, const QStringList& codesByRow) {
    if (!HasCodeShape(code)) return false;
    // The row's own entry is skipped, so keeping a code unchanged is no duplicate. A list shorter
    // than the grid ends the search early.
    for (int r = 1; r <= UserRowCount && r < codesByRow.size(); ++r)
        if (r != row && codesByRow[r] == code) return false;
    return true;
}

// ---- the user-codes file -----------------------------------------------------------------

UserCodesKey UserCodesKey::current() {
    const ProgramKeys& keys = ProgramKeys::current();
    return UserCodesKey{keys.keyText, keys.userCodesKeyPosition};
}

std::array<uint8_t, 16> UserCodesFileKey(const UserCodesKey& key, const MasterCodeBytes& master) {
    std::array<uint8_t, 16> out = KeyText16(key.programKey);
    // The clamp keeps all four code bytes inside the key: position 6 replaces bytes 6-9, and 20
    // becomes 12, replacing bytes 12-15. The code's fifth byte, the terminator, is not copied.
    const int at = std::clamp(key.position, 0, 16 - UserCodeWidth);
    std::memcpy(out.data() + at, master.data(), UserCodeWidth);
    return out;
}

namespace {

void scramble(uint8_t* data, int length, const std::array<uint8_t, 16>& key) {
    ScrambleBuffer(data, uint32_t(length), key.data());
}

} // namespace

bool HasUserCodesHeader(const QByteArray& bytes) {
    if (bytes.size() < UserCodesHeaderSize) return false;
    // Files of other writers differ in the rest of the header; the enciphered copy is
    // compared with whatever the file's own plain header holds.
    for (const int at : UserCodesHeaderMarkBytes)
        if (bytes[at] != UserCodesHeader[at]) return false;
    return true;
}

UserCodesFileError CheckUserCodesFileShape(const QByteArray& bytes) {
    if (!HasUserCodesHeader(bytes)) return UserCodesFileError::NotCodesFile;
    // The size is 15 + 15 + 896 + 640 = 1566. ParseUserCodesFile reads at fixed offsets without
    // further bounds checks, so it depends on this test.
    if (bytes.size() != UserCodesFileSize) return UserCodesFileError::WrongSize;
    return UserCodesFileError::None;
}

QByteArray EncodeUserCodesFile(const UserCodeArea& area, const MasterCodeBytes& master, const UserCodesKey& key) {
    std::array<uint8_t, 16> fileKey = UserCodesFileKey(key, master);
    QByteArray out(UserCodesFileSize, '\0');
    auto* p = reinterpret_cast<uint8_t*>(out.data());
    std::memcpy(p, UserCodesHeader, UserCodesHeaderSize);
    std::memcpy(p + UserCodesHeaderSize, UserCodesHeader, UserCodesHeaderSize);
    // Each part gets its own cipher call, here and for the records at offset 30 and the tail at
    // 926. ParseUserCodesFile must split at the same places, because joining two parts would
    // change the bytes of the second.
    scramble(p + UserCodesHeaderSize, UserCodesHeaderSize, fileKey);
    uint8_t* records = p + 2 * UserCodesHeaderSize;
    std::memcpy(records, area.data(), UserRecordsBytes);
    scramble(records, UserRecordsBytes, fileKey);
    uint8_t* tail = records + UserRecordsBytes;
    std::memcpy(tail, area.data() + UserRecordsBytes, UserTailBytes);
    scramble(tail, UserTailBytes, fileKey);
    WipeSecret(fileKey);
    return out;
}

UserCodesFileError ParseUserCodesFile(const QByteArray& bytes, const MasterCodeBytes& master, UserCodeArea& area,
                                      const UserCodesKey& key) {
    if (const UserCodesFileError e = CheckUserCodesFileShape(bytes); e != UserCodesFileError::None) return e;
    const auto* p = reinterpret_cast<const uint8_t*>(bytes.constData());
    std::array<uint8_t, 16> fileKey = UserCodesFileKey(key, master);
    uint8_t header[UserCodesHeaderSize];
    std::memcpy(header, p + UserCodesHeaderSize, UserCodesHeaderSize);
    scramble(header, UserCodesHeaderSize, fileKey);
    if (std::memcmp(header, p, UserCodesHeaderSize) != 0) {
        WipeSecret(fileKey);
        return UserCodesFileError::WrongMasterCode;
    }
    UserCodeArea read;
    // Records and tail lie next to each other in the file as in UserCodeArea, so one copy takes
    // both, but they are deciphered in two calls as they were written.
    std::memcpy(read.data(), p + 2 * UserCodesHeaderSize, sizeof(UserCodeArea));
    scramble(read.data(), UserRecordsBytes, fileKey);
    scramble(read.data() + UserRecordsBytes, UserTailBytes, fileKey);
    WipeSecret(fileKey);
    area = read;
    // The local copy holds every code in plain form, so it is wiped once the caller has its own.
    WipeSecret(read);
    return UserCodesFileError::None;
}

QString UserCodesFileErrorText(UserCodesFileError error) {
    switch (error) {
    case UserCodesFileError::None: return QString();
    case UserCodesFileError::NotCodesFile: return TrId("IDS_USERS_not_codes_file");
    case UserCodesFileError::WrongSize:
        return Tr(QStringLiteral("IDS_USERS_file_wrong_size")).arg(UserCodesFileSize);
    case UserCodesFileError::WrongMasterCode: return TrId("IDS_USERS_wrong_master_code");
    }
    // Reached only by a value outside the enumeration.
    return QString();
}

} // namespace kyr
