#pragma once
// The panel's users: names, 4-character codes and rights. They live outside the settings
// image: the panel hands them out only against its master code, and the program keeps
// them in user-codes files (*.cds) enciphered with a key that depends on that code.
//
// Codes are secrets: nothing here logs them, and buffers that held a code or a key
// derived from one are wiped before they are given back.
#include <array>
#include <cstddef>
#include <cstdint>
#include <QByteArray>
#include <QString>
#include <QStringList>

#include "image/field_rows.h"
#include "image/record_bytes.h"

namespace kyr {

constexpr int UserCount = 32;               // records in the area
constexpr int UserRowCount = 31;            // records 0-30 are shown and edited
constexpr int UserNameWidth = 19;           // UTF-8 bytes
constexpr int UserCodeWidth = 4;            // characters, UTF-8
constexpr int UserCodeBlockBytes = 924;     // exchanged with the panel (33 records' worth)
constexpr int UserRecordsBytes = 896;       // 32 records
constexpr int UserTailBytes = 640;
constexpr int UserCodesFileSize = 1566;
constexpr int UserCodesHeaderSize = 15;
inline constexpr char UserCodesHeader[] = "CodesKyrGSMIP64";
// The header bytes that tell a codes file; the others are not compared.
inline constexpr int UserCodesHeaderMarkBytes[] = {0, 1, 2, 10};

namespace UserRight {
constexpr int ZoneS1 = 0, ZoneS2 = 1, ZoneS3 = 2, ZoneS4 = 3, RemoteAccess = 4, InputBlocking = 5;
constexpr int Count = 6;                    // bits 6-7 are kept as loaded
} // namespace UserRight
constexpr int UserNfcTagBit = 0;            // of `flags`; bits 1-7 kept

#pragma pack(push, 1)
struct UserRecord : RecordBytesAccess<UserRecord> {
    uint8_t name[20];       // UTF-8, width 19
    uint8_t unused20;
    uint8_t code[5];        // UTF-8, 4 characters
    uint8_t rights;         // bits UserRight
    uint8_t flags;          // bit 0: the user has an NFC tag
};

struct UserCodeArea : RecordBytesAccess<UserCodeArea> {
    UserRecord user[UserCount];
    uint8_t tail[UserTailBytes];
};
#pragma pack(pop)

static_assert(sizeof(UserRecord) == 28);
static_assert(offsetof(UserRecord, code) == 21);
static_assert(offsetof(UserRecord, rights) == 26);
static_assert(offsetof(UserRecord, flags) == 27);
static_assert(sizeof(UserCodeArea) == 1536);
static_assert(offsetof(UserCodeArea, tail) == UserRecordsBytes);
static_assert(UserCodeBlockBytes <= int(sizeof(UserCodeArea)));
static_assert(sizeof(UserCodesHeader) == UserCodesHeaderSize + 1);

// The fields of one user as the grid shows them (columns 1-9).
namespace user_rows {
inline constexpr FieldRow name = TextRow(KYR_FIELD(UserRecord, name), UserNameWidth, "IDS_USERS_col_name");
inline constexpr FieldRow code = TextRow(KYR_FIELD(UserRecord, code), UserCodeWidth, "IDS_USERS_col_code");
inline constexpr FieldRow rights[UserRight::Count] = {
    BitRow(KYR_FIELD(UserRecord, rights), UserRight::ZoneS1, 0, "IDS_USERS_col_s1"),
    BitRow(KYR_FIELD(UserRecord, rights), UserRight::ZoneS2, 0, "IDS_USERS_col_s2"),
    BitRow(KYR_FIELD(UserRecord, rights), UserRight::ZoneS3, 0, "IDS_USERS_col_s3"),
    BitRow(KYR_FIELD(UserRecord, rights), UserRight::ZoneS4, 0, "IDS_USERS_col_s4"),
    BitRow(KYR_FIELD(UserRecord, rights), UserRight::RemoteAccess, 0, "IDS_USERS_col_remote"),
    BitRow(KYR_FIELD(UserRecord, rights), UserRight::InputBlocking, 0, "IDS_USERS_col_blocking"),
};
inline constexpr FieldRow nfcTag = BitRow(KYR_FIELD(UserRecord, flags), UserNfcTagBit, 0, "IDS_USERS_col_nfc");
} // namespace user_rows

// ---- secrets ---------------------------------------------------------------------------

// Overwrites memory that held a secret; the compiler may not drop it as a dead store.
void WipeSecret(void* data, std::size_t size);
template <typename T> void WipeSecret(T& object) { WipeSecret(&object, sizeof(T)); }
// Overwrites the characters of a text (when no other copy shares them) and empties it.
void WipeSecret(QString& text);
void WipeSecret(QByteArray& bytes);

// A code as it travels: 4 characters of UTF-8 and a zero byte.
using MasterCodeBytes = std::array<uint8_t, 5>;
// The typed text through TextToUtf8Field with width 4.
MasterCodeBytes MasterCodeFromText(const QString& text);

// ---- codes --------------------------------------------------------------------------------

// True when the first four characters of `code` hold no letter and it has at least four.
// Letters are those of the C library's test on the character code (A-Z, a-z); the panel's
// keypads have digits only.
bool HasCodeShape(const QString& code);
// A code a user may be given in grid row `row` (1-31): the right shape, and no other row
// of `codesByRow` (index = row, entry 0 unused) holds the same text. An empty code is
// checked by the caller (it means "no code").
bool IsValidUserCode(const QString& code, int row, const QStringList& codesByRow);

// ---- the user-codes file -----------------------------------------------------------------

enum class UserCodesFileError {
    None,
    NotCodesFile,      // the plain header is missing: "To nie jest plik z kodami użytkowników"
    WrongSize,         // the header is there but the file is not 1566 bytes (cut or padded)
    WrongMasterCode,   // the enciphered header does not match: "Błąd hasła głównego !"
};

// Where the four characters of the master code go in the file key, and the key text they
// replace. Both are settings of the installation (config.ini [KEYS]); every program that
// should read the same files needs the same values.
struct UserCodesKey {
    QByteArray programKey;   // ProgramKeyText: its first 16 bytes are used
    int position = 6;        // 0-12
    static UserCodesKey current();
};

// The 16-byte key of a file written or read with `master`.
std::array<uint8_t, 16> UserCodesFileKey(const UserCodesKey& key, const MasterCodeBytes& master);

// The file's 1566 bytes: the plain header, then the header, the 32 records and the tail,
// each enciphered by itself from the start of the key stream.
QByteArray EncodeUserCodesFile(const UserCodeArea& area, const MasterCodeBytes& master,
                               const UserCodesKey& key = UserCodesKey::current());

// Checks the plain header's mark, the size and the enciphered header (against the file's
// own 15 plain header bytes), in this order, before any record byte is deciphered; `area`
// is replaced only when all passed.
UserCodesFileError ParseUserCodesFile(const QByteArray& bytes, const MasterCodeBytes& master, UserCodeArea& area,
                                      const UserCodesKey& key = UserCodesKey::current());

// Whether the bytes begin with a codes file's plain header: 15 bytes whose bytes 0, 1, 2
// and 10 are those of "CodesKyrGSMIP64".
bool HasUserCodesHeader(const QByteArray& bytes);
// The checks that need no code: the plain header's mark, then the size (None when both
// pass).
UserCodesFileError CheckUserCodesFileShape(const QByteArray& bytes);

// The message for an error, in the active language.
QString UserCodesFileErrorText(UserCodesFileError error);

} // namespace kyr
