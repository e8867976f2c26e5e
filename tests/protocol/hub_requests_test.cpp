// The bytes of every radio hub request.
#include <gtest/gtest.h>

#include <vector>

#include "protocol/command_table.h"
#include "protocol/hub_requests.h"

using namespace kyr;

using Bytes = std::vector<uint8_t>;

// A request starts with its own total length, then the command byte and its arguments. A serial
// number goes lowest byte first, so 0x12345678 becomes 78 56 34 12; deleting sends four 0xFF bytes
// in its place.
TEST(HubRequests, BytesOfEveryCommand) {
    struct Case {
        const char* name;
        Bytes request, expected;
    } const cases[] = {
        {"learn off", HubPlainRequest(HubLearnOff), {2, 0}},
        {"learn on", HubPlainRequest(HubLearnOn), {2, 1}},
        {"walk test off", HubPlainRequest(HubWalkTestOff), {2, 2}},
        {"walk test on", HubPlainRequest(HubWalkTestOn), {2, 3}},
        {"add", HubAddDeviceRequest(1, 5, 0x12345678), {8, 4, 1, 5, 0x78, 0x56, 0x34, 0x12}},
        {"delete one", HubDeleteDeviceRequest(2, 3), {8, 5, 2, 3, 0xFF, 0xFF, 0xFF, 0xFF}},
        {"delete all keyfobs", HubDeleteDeviceRequest(5, HubAllPositions), {8, 5, 5, 255, 0xFF, 0xFF, 0xFF, 0xFF}},
        {"read settings", HubPlainRequest(HubReadSettings), {2, 7}},
        {"read serials", HubReadSerialsRequest(3, HubAllPositions), {4, 8, 3, 255}},
        {"move up", HubMoveRequest(true, 1, 7), {4, 9, 1, 7}},
        {"move down", HubMoveRequest(false, 1, 7), {4, 10, 1, 7}},
        {"read backup", HubPlainRequest(HubReadBackup), {2, 14}},
        {"write backup", HubPlainRequest(HubWriteBackup), {2, 15}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.request, c.expected) << c.name;
        EXPECT_EQ(size_t(c.request[0]), c.request.size()) << c.name;
    }
}

TEST(HubRequests, SettingsAreWrittenOnlyAfterTheyWereRead) {
    HubImage image;
    // Without settings read from the hub there is nothing valid to send back, so the result is
    // empty rather than a block of zeros that would overwrite the hub's configuration.
    EXPECT_FALSE(HubWriteSettingsRequest(image, 60));

    Bytes answer(HubSettingsAnswerSize, 0);
    answer[0] = '4';
    // Every byte from 2 on holds its own index, so a byte that is lost or moved on its way through
    // the image shows up in the comparison below.
    for (size_t k = 2; k < answer.size(); ++k) answer[k] = uint8_t(k);
    ASSERT_TRUE(DecodeHubAnswer(image, answer, true).settingsApplied);
    const auto request = HubWriteSettingsRequest(image, 90);
    ASSERT_TRUE(request);
    ASSERT_EQ(request->size(), 255u);
    EXPECT_EQ((*request)[0], 255);
    EXPECT_EQ((*request)[1], HubWriteSettings);
    // Everything but the interval goes back as the hub gave it, its own bytes included.
    for (size_t k = 2; k < answer.size(); ++k)
        if (k != 242 && k != 243) { EXPECT_EQ((*request)[k], answer[k]) << k; }
    // The interval is two bytes, low byte first: 90 gives 90 and 0. That is why these two
    // positions are left out of the comparison above.
    EXPECT_EQ((*request)[242], 90);
    EXPECT_EQ((*request)[243], 0);
}

// At most eight digits fit 32 bits, so nine are refused. Spaces, signs and a 0x prefix are refused
// as well, which general number parsers often accept, and so are digits outside ASCII, as in the
// last case.
TEST(HubRequests, SerialNumbersAreHexadecimalDigitsOnly) {
    const std::pair<const char*, std::optional<uint32_t>> cases[] = {
        {"12AB", 0x12AB},     {"deadBEEF", 0xDEADBEEF}, {"0", 0},          {"", std::nullopt},
        {"123456789", std::nullopt}, {"12 4", std::nullopt}, {"-1", std::nullopt}, {"0x12", std::nullopt},
        {"g1", std::nullopt}, {"١٢", std::nullopt},
    };
    for (auto [text, value] : cases) EXPECT_EQ(ParseHubSerial(QString::fromUtf8(text)), value) << text;
}
