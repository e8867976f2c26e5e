// The settings image as a panel or a file delivers it: the header's directory placing
// sections into the records. Whatever decodes is built again, and the built image must
// decode.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>

#include "image/feedback.h"
#include "image/settings_image.h"

using namespace kyr;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0 || size > size_t(ImageSize)) return 0;
    auto records = std::make_unique<SettingsRecords>();
    NullFeedback feedback;
    auto container = std::make_unique<SettingsContainer>(*records, feedback);
    container->image.fill(0);
    std::memcpy(container->image.data(), data, size);
    std::memcpy(container->workingHeader.data(), container->image.data() + HeaderOffsetInImage, HeaderSize);

    auto copy = std::make_unique<SettingsRecords>();
    DecodeImageInto(container->image.data(), container->workingHeader.data(), *copy);
    if (!container->DecodeSettingsImage()) return 0;

    if (container->BuildSettingsImage() != ImageSize) return 0;
    std::memcpy(container->workingHeader.data(), container->image.data() + HeaderOffsetInImage, HeaderSize);
    if (!container->DecodeSettingsImage()) __builtin_trap();
    return 0;
}
