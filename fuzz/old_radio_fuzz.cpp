// The older radio module's part of a status poll: any frame bytes, kind byte, module
// version, link state and temperature field, decoded poll after poll into one image, with
// the texts the page takes from it afterwards.
#include <algorithm>
#include <cstdint>

#include "protocol/old_radio.h"

using namespace kyr;

// Decodes the input as a series of polls into one image, so each decoding starts from the state
// the earlier ones left. Byte 0 sets the starting poll counter; after it every poll takes a fixed
// stride of flags, module version, status byte, frame and temperatures. The results and the image
// are range-checked after each decoding.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    constexpr size_t PollSize = 3 + OldRadioStatusSize + OldRadioTemperatureSize;
    // The limit counts byte 0 too, so at most 16 polls run, and the sixteenth is one byte short of
    // a full temperature field.
    if (size < 1 || size > 16 * PollSize) return 0;
    OldRadioImage image;
    InitOldRadioImage(image);
    // Sometimes past the five decodings that take no frame.
    image.pollsSinceDelete = data[0] & 0x07;
    // Three bytes are enough for a poll, so a cut-off input still gives a last one without frame
    // or temperatures.
    for (size_t at = 1; at + 3 <= size; at += PollSize) {
        OldRadioPoll poll;
        poll.noLink = (data[at] & 0x01) != 0;
        poll.moduleSoftware = data[at + 1];
        poll.statusByte11 = data[at + 2];
        const size_t rest = size - at - 3;
        // Bit 1 asks for a frame, which is set only when all its bytes are present; otherwise the
        // field stays as constructed.
        if ((data[at] & 0x02) && rest >= OldRadioStatusSize) {
            std::array<uint8_t, OldRadioStatusSize> f{};
            std::copy_n(data + at + 3, OldRadioStatusSize, f.begin());
            poll.frame = f;
        }
        // The temperatures sit behind the frame's place even when bit 1 is clear, so the length
        // test covers both.
        if ((data[at] & 0x04) && rest >= OldRadioStatusSize + OldRadioTemperatureSize) {
            std::array<uint8_t, OldRadioTemperatureSize> t{};
            std::copy_n(data + at + 3 + OldRadioStatusSize, OldRadioTemperatureSize, t.begin());
            poll.temperatures = t;
        }
        const OldRadioPasses p = DecodeOldRadioStatus(image, poll);
        // The upper bound is inclusive: one series more than there are devices is allowed.
        for (const OldRadioPlotPoint& point : p.plot)
            if (point.series < 0 || point.series > OldRadioDeviceCount) __builtin_trap();
        for (int code : p.events)
            if (code < 1 || code > OldRadioEventCount) __builtin_trap();
        for (int i : p.appeared)
            if (i < 0 || i >= OldRadioDeviceCount) __builtin_trap();
        for (int i = 0; i < OldRadioDeviceCount; ++i) {
            (void)OldRadioDeviceCellsOf(image.devices[size_t(i)], image.deviceFlags[size_t(i)]);
            const int pulse = image.devices[size_t(i)].pulseIndex(), pet = image.devices[size_t(i)].petIndex();
            if (pulse < 0 || pulse > 3 || pet < 0 || pet > 1) __builtin_trap();
        }
        (void)OldRadioSignalLevelText(image.remoteEvent.signalLevel());
        (void)OldRadioEventText(image.remoteEvent.eventCode());
        for (const OldRadioTempSensor& t : image.tempSensors) {
            (void)RssiQualityText(t.rssi());
            (void)OldRadioBatteryText(t.batteryTenths());
        }
        (void)OldRadioIntervalItem(image.reportedInterval);
    }
    return 0;
}
