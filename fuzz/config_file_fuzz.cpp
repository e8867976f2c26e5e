// Configuration files (*.kzc): the file as it lies on disk, and files whose envelope is
// right (size, magic, cipher, the CRC over what the length word says) around any image.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>

#include <QByteArray>

#include "image/bytes.h"
#include "image/config_file.h"
#include "image/crc16.h"

using namespace kyr;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1 || size > size_t(ConfigFileSize) + 1) return 0;
    auto contents = std::make_unique<ConfigFileContents>();
    if (data[0] % 2 == 0) {
        ParseConfigurationFile(QByteArray(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1)), *contents);
        return 0;
    }

    // The rest is the image in clear; its own length word decides what the CRC covers.
    auto image = std::make_unique<ImageBytes>();
    image->fill(0);
    std::memcpy(image->data(), data + 1, std::min(size - 1, size_t(ImageSize)));
    const uint32_t length = getU32(image->data());
    if (length <= uint32_t(ImageSize))
        putU16(image->data() + ImageCrcOffset, Crc16Xmodem(image->data(), int32_t(length) - 4));
    PanelIdBytes panelId{};
    auto screens = std::make_unique<ScreensBytes>();
    screens->fill(0);
    const QByteArray file = EncodeConfigurationFile(*image, panelId, *screens);
    const ConfigFileError parsed = ParseConfigurationFile(file, *contents);
    if (parsed != ConfigFileError::None) return 0;
    if (contents->image != *image) __builtin_trap();
    auto records = std::make_unique<SettingsRecords>();
    HeaderBytes header;
    std::memcpy(header.data(), contents->image.data() + HeaderOffsetInImage, HeaderSize);
    DecodeImageInto(contents->image.data(), header.data(), *records);
    return 0;
}
