// The byte work of the settings read and write: difference lists, the bank modes a write
// chooses, and the checks of a received read.
#include <gtest/gtest.h>

#include <memory>
#include <random>

#include "image/bytes.h"
#include "image/crc16.h"
#include "protocol/lzjb.h"
#include "protocol/settings_transfer.h"

using namespace kyr;

namespace {
// Fills the first 3000 bytes of each bank with a repeating seven-byte pattern shifted by the bank
// number, and leaves the rest zero. The banks thus differ from one another and compress well, and
// the zero tail matters to the test of short banks below.
std::unique_ptr<ImageBytes> sampleImage() {
    auto image = std::make_unique<ImageBytes>();
    for (int b = 0; b < BankCount; ++b)
        for (int i = 0; i < 3000; ++i) (*image)[size_t(BankOffsetInImage(b) + i)] = uint8_t(i % 7 + b);
    return image;
}
} // namespace

TEST(DiffSettingsBlock, CountsChangedBytesUpTo165) {
    std::vector<uint8_t> a(BankSize, 0), b(BankSize, 0), list(600, 0);
    EXPECT_EQ(DiffSettingsBlock(a.data(), b.data(), list.data(), BankSize), 0);
    a[19999] = 0x42;
    // An entry takes three bytes: the offset as a 16-bit word, then the new value, which comes
    // from the first block.
    EXPECT_EQ(DiffSettingsBlock(a.data(), b.data(), list.data(), BankSize), 3);
    EXPECT_EQ(getU16(list.data()), 19999);
    EXPECT_EQ(list[2], 0x42);
    // These changes fall on the even offsets 0 to 326, apart from the one at 19999, so there are
    // 164 + 1 = 165 entries and 165 * 3 = 495 bytes.
    for (int i = 0; i < 164; ++i) a[size_t(i * 2)] = 1;
    EXPECT_EQ(DiffSettingsBlock(a.data(), b.data(), list.data(), BankSize), 495);   // 165 entries
    // Offset 1000 was still equal, so this is the 166th change. The result is then the DiffTooLong
    // code and not a length of 498.
    a[1000] = 1;
    EXPECT_EQ(DiffSettingsBlock(a.data(), b.data(), list.data(), BankSize), DiffTooLong);
}

TEST(PlanSettingsWrite, OnlyTheChangedBankIsSentCompressed) {
    auto image = sampleImage();
    // The baseline is copied before the change below, so the two images differ in one byte of bank
    // 1.
    auto baseline = std::make_unique<ImageBytes>(*image);
    (*image)[size_t(BankOffsetInImage(1) + 500)] ^= 0xFF;
    HeaderBytes header{};
    // Starts at the opposite of the expected value, so the check fails if the plan leaves it
    // unset.
    bool allUnchanged = true;
    // The call also fills the header, whose descriptors and CRC are checked below.
    const SettingsWritePlan plan = PlanSettingsWrite(*image, header, baseline.get(), false, &allUnchanged);
    EXPECT_FALSE(allUnchanged);
    EXPECT_EQ(plan.modes[0], BankUnchanged);
    EXPECT_EQ(plan.modes[1], BankCompressed);
    EXPECT_EQ(plan.modes[2], BankUnchanged);
    EXPECT_TRUE(plan.banks[0].empty());
    const BankDescriptor d = GetBankDescriptor(header.data(), 1);
    // The descriptor's length is that of the compressed data, while its CRC covers the whole
    // uncompressed bank.
    EXPECT_EQ(d.length, plan.banks[1].size());
    EXPECT_LT(d.length, CompressedBankLimit);
    EXPECT_EQ(d.crc, Crc16Xmodem(image->data() + BankOffsetInImage(1), BankSize));
    // A bank that is not sent still gets the CRC of its contents in the header.
    EXPECT_EQ(GetBankDescriptor(header.data(), 0).crc, Crc16Xmodem(image->data() + BankOffsetInImage(0), BankSize));
    EXPECT_TRUE(HeaderCrcGood(header.data()));
    // The request is the command byte 2 followed by the header. The size must hold before the
    // comparison below reads HeaderSize bytes from it.
    ASSERT_EQ(plan.request.size(), size_t(1 + HeaderSize));
    EXPECT_EQ(plan.request[0], 2);
    EXPECT_EQ(std::memcmp(plan.request.data() + 1, header.data(), HeaderSize), 0);
    // The compressed bank expands to the bank.
    std::vector<uint8_t> out(BankSize);
    // Passes in the room available in the output buffer.
    uint32_t produced = BankSize;
    ASSERT_EQ(LzjbDecompress(plan.banks[1].data(), out.data(), d.length, produced), LzjbOk);
    EXPECT_EQ(std::memcmp(out.data(), image->data() + BankOffsetInImage(1), BankSize), 0);
}

TEST(PlanSettingsWrite, FullWritesAndIncompressibleBanks) {
    auto image = sampleImage();
    // The fixed seed gives the same bytes on every run, so whether the bank compresses can't vary.
    std::mt19937 random(7);
    for (int i = 0; i < BankSize; ++i) (*image)[size_t(BankOffsetInImage(2) + i)] = uint8_t(random());
    // Copied after the random fill, so the image and its baseline are equal.
    auto baseline = std::make_unique<ImageBytes>(*image);
    HeaderBytes header{};
    // With nothing changed every bank is unchanged ...
    bool allUnchanged = false;
    SettingsWritePlan plan = PlanSettingsWrite(*image, header, baseline.get(), false, &allUnchanged);
    EXPECT_TRUE(allUnchanged);
    // ... a full write (forced, asked by the panel, or without a baseline) sends all,
    // the random bank raw because it does not compress into 4000 bytes.
    for (const ImageBytes* base : std::initializer_list<const ImageBytes*>{baseline.get(), nullptr}) {
        // The force flag is set only in the round with a baseline. In the second round the missing
        // baseline alone must lead to a full write.
        plan = PlanSettingsWrite(*image, header, base, base != nullptr, &allUnchanged);
        EXPECT_FALSE(allUnchanged);
        EXPECT_EQ(plan.modes[0], BankCompressed);
        EXPECT_EQ(plan.modes[2], BankRaw);
        EXPECT_EQ(plan.banks[2].size(), size_t(BankSize));
        EXPECT_EQ(GetBankDescriptor(header.data(), 2).length, BankSize);
    }
    // Starts from the plan of the last round, where bank 0 was compressed. Its mode and length
    // must change to raw, and the header CRC must still fit the changed descriptors.
    MakeFullWrite(plan, *image, header);
    for (int b = 0; b < 3; ++b) {
        EXPECT_EQ(plan.modes[b], BankRaw);
        EXPECT_EQ(GetBankDescriptor(header.data(), b).length, BankSize);
    }
    EXPECT_TRUE(HeaderCrcGood(header.data()));
}

TEST(ReceivedBanks, RawCompressedAndDamaged) {
    auto image = sampleImage();
    const uint8_t* bank = image->data() + BankOffsetInImage(0);
    std::vector<uint8_t> out(BankSize);
    EXPECT_TRUE(TakeReceivedBank(bank, BankSize, out.data()));
    EXPECT_EQ(std::memcmp(out.data(), bank, BankSize), 0);

    std::vector<uint8_t> message(3072, 0x1A);   // padded to whole XMODEM blocks
    // The data goes behind a two-byte length word. At most 3000 + 2 bytes are used, which fits the
    // 3072 of the message; a result of 0 means that compression failed.
    const uint32_t n = LzjbCompress(bank, message.data() + 2, BankSize, 3000);
    ASSERT_GT(n, 0u);
    putU16(message.data(), uint16_t(n));
    // The raw read above left the same bank in the buffer, so without clearing it the comparison
    // could pass with nothing expanded.
    std::fill(out.begin(), out.end(), 0);
    EXPECT_TRUE(TakeReceivedBank(message.data(), 3072, out.data()));
    EXPECT_EQ(std::memcmp(out.data(), bank, BankSize), 0);
    // A length word beyond what arrived is refused, and so is nothing at all.
    putU16(message.data(), uint16_t(3071));
    EXPECT_FALSE(TakeReceivedBank(message.data(), 3072, out.data()));
    EXPECT_FALSE(TakeReceivedBank(message.data(), 2, out.data()));

    HeaderBytes header{};
    EXPECT_TRUE(BankMatchesDescriptor(header.data(), 0, bank));   // a descriptor left empty
    SetBankDescriptor(header.data(), 0, BankDescriptor{uint16_t(n), Crc16Xmodem(bank, BankSize), BankCompressed});
    EXPECT_TRUE(BankMatchesDescriptor(header.data(), 0, bank));
    // One flipped bit is enough to change a CRC-16.
    out[7] ^= 1;
    EXPECT_FALSE(BankMatchesDescriptor(header.data(), 0, out.data()));
}

// A descriptor left all zero gives no CRC to check: only a bank that fills all 20000
// bytes is taken. With a CRC, the CRC of the whole bank decides.
TEST(ReceivedBanks, WithoutACrcOnlyAWholeBankIsTaken) {
    auto image = sampleImage();
    const uint8_t* bank = image->data() + BankOffsetInImage(0);
    // The length is how much of the bank is compressed into the message, not the size of the
    // message.
    struct Case { const char* what; int length; bool withCrc; bool taken; };
    const Case cases[] = {
        {"whole, no CRC", BankSize, false, true},
        {"1000 short, no CRC", BankSize - 1000, false, false},
        {"one short, no CRC", BankSize - 1, false, false},
        {"whole, CRC", BankSize, true, true},
        {"short with a tail that differs, CRC", 2000, true, false},
        {"short with a zero tail, CRC", 5000, true, true},
    };
    // The sample bank holds data up to byte 2999. With 2000 bytes sent, the zeros after them
    // differ from the bank and the CRC fails; with 5000 sent, the missing tail is zero in both and
    // the CRC fits.
    for (const Case& c : cases) {
        std::vector<uint8_t> message(3072, 0x1A);
        const uint32_t n = LzjbCompress(bank, message.data() + 2, uint32_t(c.length), 3000);
        ASSERT_GT(n, 0u) << c.what;
        putU16(message.data(), uint16_t(n));
        HeaderBytes header{};
        if (c.withCrc) SetBankDescriptor(header.data(), 0, BankDescriptor{uint16_t(n), Crc16Xmodem(bank, BankSize), BankCompressed});
        std::vector<uint8_t> out(BankSize, 0);
        bool incomplete = true;
        EXPECT_EQ(TakeCheckedBank(header.data(), 0, message.data(), 3072, out.data(), &incomplete), c.taken) << c.what;
        // The incomplete flag marks only a short bank that had no CRC to judge it. The 2000-byte
        // case is refused by its CRC, so the flag must be false there.
        EXPECT_EQ(incomplete, !c.taken && !c.withCrc) << c.what;
    }
    // A raw bank is whole by its length.
    HeaderBytes empty{};
    std::vector<uint8_t> out(BankSize, 0);
    EXPECT_TRUE(TakeCheckedBank(empty.data(), 0, bank, BankSize, out.data()));
    EXPECT_EQ(std::memcmp(out.data(), bank, BankSize), 0);
}
