// The radio hub's answers: a whole answer as a hub request brings it (settings applied or
// not, chosen by byte 0), the same bytes cut into the two fields of a status poll, the
// record parsers with a length byte of their own, and the texts the page takes from the
// image afterwards.
#include <cstdint>
#include <span>
#include <vector>

#include "protocol/hub_status.h"

using namespace kyr;

namespace {

void touchImage(HubImage& image) {
    if (HubFaultCode(image) < 0 || HubFaultCode(image) > 3) __builtin_trap();
    (void)HubStateText(image);
    (void)HubTamper(image);
    (void)HubJamming(image);
    const auto texts = HubEventTexts();
    if (const auto e = TakeHubEvent(image)) (void)HubEventText(*e, texts);
    for (const HubDeviceRadio& r : image.deviceRadio) {
        (void)HubDeviceTypeName(r[0]);
        (void)HubDeviceGridRows(r[0]);
    }
    for (const HubShutterRadio& r : image.shutterRadio) {
        const int level = ClassifyLinkQuality(int8_t(r[1]), r[0]);
        if (level < 0 || level > 3) __builtin_trap();
        (void)SignalLevelText(level);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1 || size > 1024) return 0;
    const bool applySettings = (data[0] & 1) != 0;
    const std::span<const uint8_t> answer(data + 1, size - 1);

    HubImage image;
    const HubDecodeOutcome out = DecodeHubAnswer(image, answer, applySettings);
    if (out.settingsApplied && (!applySettings || answer.size() < size_t(HubSettingsAnswerSize))) __builtin_trap();
    if (out.serialClass < 0 || out.serialClass > 3) __builtin_trap();
    touchImage(image);

    // The same bytes as one poll's two hub fields; the answer is copied so that a read
    // past its end is seen by the address checker.
    const size_t first = answer.size() < size_t(HubPollReplySize) ? answer.size() : size_t(HubPollReplySize);
    const std::vector<uint8_t> reply(answer.begin(), answer.begin() + std::ptrdiff_t(first));
    const std::vector<uint8_t> continuation(answer.begin() + std::ptrdiff_t(first), answer.end());
    const std::vector<uint8_t> polled = AssembleHubPollAnswer(reply, continuation);
    if (polled.size() > size_t(2 + HubPollPayloadSize)) __builtin_trap();
    (void)DecodeHubAnswer(image, polled, false);
    touchImage(image);

    // The parsers on their own, with the length taken from the first byte.
    if (!answer.empty()) {
        const std::vector<uint8_t> payload(answer.begin() + 1, answer.end());
        (void)ParseHubDeviceStatus(image, payload, answer[0]);
        (void)ParseHubRadioStatus(image, payload, answer[0]);
        (void)DecodeHubSerials(image, payload, answer[0]);
    }
    (void)StoreHubSensorTable(image, answer);
    return 0;
}
