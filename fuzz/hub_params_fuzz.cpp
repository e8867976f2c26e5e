// The device settings bytes of a hub's settings answer as the settings panel reads them:
// any bytes of any device type are shown, and what is shown stores back to bytes that
// show the same again (stored with nothing edited, to the same bytes); an empty position
// and the hub's own shutter bits are kept.
#include <cstdint>
#include <cstring>

#include "protocol/hub_device_params.h"
#include "protocol/hub_keyfob_config.h"

using namespace kyr;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1 + 6 + 3) return 0;
    const int type = data[0] % 12;
    HubDeviceConfig device{};
    std::memcpy(device.data(), data + 1, 6);
    HubShutterConfig shutter{};
    std::memcpy(shutter.data(), data + 7, 3);

    const HubDeviceParams shown = HubDeviceParamsOf(type, device);
    HubDeviceConfig stored = device;
    const bool taken = StoreHubDeviceParams(type, shown, stored);
    if (!taken && stored != device) __builtin_trap();   // an empty position keeps its bytes
    // Stored as shown, nothing edited: the hub's bytes as they were.
    HubDeviceConfig kept = device;
    if (StoreHubDeviceParams(type, shown, shown, kept) != taken || kept != device) __builtin_trap();
    if (taken) {
        HubDeviceConfig again{};
        StoreHubDeviceParams(type, HubDeviceParamsOf(type, stored), again);
        // A time has two forms around 14400 s; what the panel shows stays the same.
        if (!(HubDeviceParamsOf(type, again) == HubDeviceParamsOf(type, stored))) __builtin_trap();
    }
    (void)HubDeviceSettingsText(device);

    HubShutterConfig s = shutter;
    StoreHubShutterParams(HubShutterParamsOf(shutter), s);
    if ((s[0] & 0xC0) != (shutter[0] & 0xC0) || !(s[0] & 0x20) || (s[2] & 0x80)) __builtin_trap();
    (void)HubShutterSettingsText(shutter);

    if (size >= 10 + HubKeyfobConfigSize) {
        std::array<uint8_t, HubKeyfobConfigSize> section{};
        std::memcpy(section.data(), data + 10, section.size());
        const auto pairs = HubKeyfobPairsOf(section);
        for (int k = 0; k < 4; ++k)
            if (pairs[size_t(2 * k)] > 15 || pairs[size_t(2 * k + 1)] > 15) __builtin_trap();
        (void)HubKeyfobFunctionItem(section[0]);
    }
    return 0;
}
