// The radio hub's backup file as a user may pick any file: checked against the panel
// identifier that the input's first 16 bytes give, and written back when accepted.
#include <cstdint>
#include <cstring>

#include <QByteArray>

#include "image/hub_backup_file.h"

using namespace kyr;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < size_t(PanelIdSize) || size > 8000) return 0;
    PanelIdBytes panel{};
    std::memcpy(panel.data(), data, PanelIdSize);
    const QByteArray file(reinterpret_cast<const char*>(data + PanelIdSize), qsizetype(size - PanelIdSize));

    HubBackupBlock block{};
    block.fill(0xA5);
    const HubBackupError e = ParseHubBackupFile(file, panel, block);
    if (e != HubBackupError::None) {
        for (uint8_t b : block)
            if (b != 0xA5) __builtin_trap();   // a refused file changes nothing
        (void)HubBackupErrorText(e);
        return 0;
    }
    if (file.size() != HubBackupFileSize) __builtin_trap();
    // An accepted file comes back byte for byte, apart from the header bytes not compared.
    const QByteArray again = EncodeHubBackupFile(block, panel);
    if (again.mid(HubBackupHeaderSize) != file.mid(HubBackupHeaderSize)) __builtin_trap();
    return 0;
}
