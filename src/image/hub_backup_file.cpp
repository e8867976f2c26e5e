/*
 * Builds and reads the hub's backup file as a byte array and leaves disk access to the caller.
 * Encoding and parsing share the same offsets and scramble the block and the identifier in two
 * separate calls, so both directions must cut the file into the same pieces. The caller makes the
 * panel identifier with HubBackupIdentifier and passes it to either function.
 */
#include "image/hub_backup_file.h"

#include <cstring>

#include "image/cipher.h"
#include "image/text_fields.h"

namespace kyr {

namespace {

// The literal's closing zero takes the 16th byte; only the 15 before it go into a file.
constexpr char Header[HubBackupHeaderSize + 1] = "ORUBackup      ";
// The bytes a backup file is recognised by.
constexpr int MarkerBytes[] = {0, 1, 2, 10};

// Works in place and fetches the key on each call. Writing and reading both use it, so a file must
// be read under the key text it was written with.
void Scramble(uint8_t* p, int length) {
    const auto key = KeyText16(ProgramKeys::current().keyText);
    ScrambleBuffer(p, uint32_t(length), key.data());
}

} // namespace

PanelIdBytes HubBackupIdentifier(const QString& boardId) {
    std::array<uint8_t, PanelIdSize + 1> field{};
    TextToAnsiField(boardId, field.data(), PanelIdSize);
    PanelIdBytes id{};
    std::memcpy(id.data(), field.data(), PanelIdSize);
    return id;
}

QByteArray EncodeHubBackupFile(const HubBackupBlock& block, const PanelIdBytes& panelId) {
    QByteArray file(HubBackupFileSize, '\0');
    auto* p = reinterpret_cast<uint8_t*>(file.data());
    std::memcpy(p, Header, HubBackupHeaderSize);
    std::memcpy(p + HubBackupHeaderSize, block.data(), block.size());
    Scramble(p + HubBackupHeaderSize, HubBackupBlockBytes);
    std::memcpy(p + HubBackupIdOffset, panelId.data(), panelId.size());
    Scramble(p + HubBackupIdOffset, PanelIdSize);
    return file;
}

HubBackupError ParseHubBackupFile(const QByteArray& bytes, const PanelIdBytes& panelId, HubBackupBlock& out) {
    // Checked first, because every fixed offset below relies on the full length.
    if (bytes.size() != HubBackupFileSize) return HubBackupError::WrongSize;
    const auto* p = reinterpret_cast<const uint8_t*>(bytes.constData());
    for (int at : MarkerBytes)
        if (p[at] != uint8_t(Header[at])) return HubBackupError::NotBackup;
    PanelIdBytes stored{};
    std::memcpy(stored.data(), p + HubBackupIdOffset, PanelIdSize);
    // Deciphers a copy, as the input bytes are const.
    Scramble(stored.data(), PanelIdSize);
    if (stored != panelId) return HubBackupError::ForeignPanel;
    std::memcpy(out.data(), p + HubBackupHeaderSize, HubBackupBlockBytes);
    Scramble(out.data(), HubBackupBlockBytes);
    return HubBackupError::None;
}

QString HubBackupErrorText(HubBackupError error) {
    switch (error) {
    case HubBackupError::None: return QString();
    case HubBackupError::WrongSize:
    case HubBackupError::NotBackup: return QStringLiteral("To nie jest plik backupu");
    case HubBackupError::ForeignPanel: return QStringLiteral("Niezgodne ID centrali, zapis do RUV jest niemożliwy.");
    }
    return QString();
}

} // namespace kyr
