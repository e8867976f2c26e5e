#pragma once
// The radio hub's backup file (*.obcp): the plain header "ORUBackup" and six blanks, the
// hub's 3000-byte backup block enciphered by itself, and the 16-byte panel identifier
// enciphered by itself. A file is bound to the panel whose hub it came from.
#include <array>
#include <cstdint>

#include <QByteArray>
#include <QString>

#include "image/config_file.h"

namespace kyr {

constexpr int HubBackupHeaderSize = 15;
constexpr int HubBackupBlockBytes = 3000;
constexpr int HubBackupIdOffset = HubBackupHeaderSize + HubBackupBlockBytes;
constexpr int HubBackupFileSize = HubBackupIdOffset + PanelIdSize;   // 3031
static_assert(HubBackupFileSize == 3031);

using HubBackupBlock = std::array<uint8_t, HubBackupBlockBytes>;

enum class HubBackupError {
    None,
    WrongSize,      // any length but 3031 bytes
    NotBackup,      // the header's marker bytes do not match
    ForeignPanel,   // read from another panel's hub
};

// The identifier field of a panel: its identifier text in the panel's code page, cut to
// 16 bytes, zero-padded.
PanelIdBytes HubBackupIdentifier(const QString& boardId);

// The file's bytes.
QByteArray EncodeHubBackupFile(const HubBackupBlock& block, const PanelIdBytes& panelId);

// Checks size, header (bytes 0, 1, 2 and 10, as the hub page always has) and panel
// identifier; `out` is written only when the file is accepted.
HubBackupError ParseHubBackupFile(const QByteArray& bytes, const PanelIdBytes& panelId, HubBackupBlock& out);

// The message box text of a refused file.
QString HubBackupErrorText(HubBackupError error);

} // namespace kyr
