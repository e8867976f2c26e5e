// Prints LZJB and cipher throughput. Figures only; nothing is asserted.
#include <chrono>
#include <cstdio>
#include <memory>
#include <random>
#include <vector>

#include "image/cipher.h"
#include "image/feedback.h"
#include "image/settings_model.h"
#include "protocol/lzjb.h"

using namespace kyr;
using Clock = std::chrono::steady_clock;

namespace {

double seconds(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double>(b - a).count(); }

// Times packing of all the data first, then unpacking, each in passes over blocks of at most
// `block` bytes, which must not be 0 or the offset never advances. The clock is read only between
// passes, so at least one pass is complete and a pass longer than half a second is still counted
// whole.
void benchLzjb(const char* label, const std::vector<uint8_t>& data, uint32_t block) {
    // Twice the block plus 64 bytes leaves room for a block that grows when packed, as random
    // bytes do.
    std::vector<uint8_t> packed(block * 2 + 64), back(block);
    size_t packedTotal = 0, rounds = 0;
    const auto t0 = Clock::now();
    double elapsed = 0;
    while (elapsed < 0.5) {
        // Started again in each pass, so the printed size is that of one pass while `rounds`
        // scales the speed.
        packedTotal = 0;
        for (size_t off = 0; off < data.size(); off += block) {
            // The last block may be short: 1048576 bytes in blocks of 20000 give 52 full ones and
            // one of 8576.
            const uint32_t n = uint32_t(std::min<size_t>(block, data.size() - off));
            packedTotal += LzjbCompress(data.data() + off, packed.data(), n, uint32_t(packed.size()));
        }
        ++rounds;
        elapsed = seconds(t0, Clock::now());
    }
    const double compressMBs = double(data.size()) * double(rounds) / elapsed / 1e6;

    // The loop above overwrites `packed` with each block, so the blocks are packed once more,
    // outside the timing, and kept for unpacking.
    std::vector<std::vector<uint8_t>> blocks;
    for (size_t off = 0; off < data.size(); off += block) {
        const uint32_t n = uint32_t(std::min<size_t>(block, data.size() - off));
        std::vector<uint8_t> p(block * 2 + 64);
        p.resize(LzjbCompress(data.data() + off, p.data(), n, uint32_t(p.size())));
        blocks.push_back(std::move(p));
    }
    rounds = 0;
    const auto t1 = Clock::now();
    elapsed = 0;
    while (elapsed < 0.5) {
        for (const auto& p : blocks) {
            // Set afresh for each block, because the call takes it as a variable it can change:
            // room on the way in, bytes produced on the way out.
            uint32_t cap = block;
            LzjbDecompress(p.data(), back.data(), uint32_t(p.size()), cap);
        }
        ++rounds;
        elapsed = seconds(t1, Clock::now());
    }
    // Counted in unpacked bytes, as the packing speed is, so the two figures can be compared.
    const double decompressMBs = double(data.size()) * double(rounds) / elapsed / 1e6;
    std::printf("LZJB %-28s %8zu -> %8zu bytes  compress %8.1f MB/s  decompress %8.1f MB/s\n", label, data.size(),
                packedTotal, compressMBs, decompressMBs);
}

} // namespace

int main() {
    NullFeedback feedback;
    auto model = std::make_unique<SettingsModel>(feedback);
    model->container.ResetSettingsImage();
    model->container.BuildSettingsImage();
    for (int b = 0; b < BankCount; ++b) {
        std::vector<uint8_t> bank(model->container.bank(b), model->container.bank(b) + BankSize);
        char label[40];
        std::snprintf(label, sizeof label, "default image, bank %d", b);
        benchLzjb(label, bank, BankSize);
    }

    // The fixed seed gives the same bytes on every run, so figures from different runs compare.
    std::mt19937 rng(1);
    std::vector<uint8_t> mixed(1 << 20);
    // Regions of 4096 bytes take turns: zeros, random bytes, a repeated word, and a value that
    // steps up every 64 bytes. At k = 12288 the region is 3 and the byte 12288 / 64 = 192, which
    // holds up to k = 12351.
    for (size_t k = 0; k < mixed.size(); ++k) {
        const size_t region = (k / 4096) % 4;
        mixed[k] = region == 0 ? 0 : region == 1 ? uint8_t(rng()) : region == 2 ? uint8_t("record"[k % 6]) : uint8_t(k / 64);
    }
    benchLzjb("1 MB mixed, 20000-byte blocks", mixed, BankSize);

    const auto key = KeyText16(ProgramKeys::current().keyText);
    std::vector<uint8_t> buf(ImageSize);
    size_t rounds = 0;
    const auto t0 = Clock::now();
    double elapsed = 0;
    while (elapsed < 0.5) {
        // Works in place, so each round takes the output of the round before; the buffer is not
        // filled again.
        ScrambleBuffer(buf.data(), uint32_t(buf.size()), key.data());
        ++rounds;
        elapsed = seconds(t0, Clock::now());
    }
    std::printf("Cipher on a settings image (60628 bytes): %8.1f MB/s\n", double(buf.size()) * double(rounds) / elapsed / 1e6);
    rounds = 0;
    const auto t1 = Clock::now();
    elapsed = 0;
    // With a single byte to encipher, nearly all the time of a call is work that does not depend
    // on the length.
    uint8_t small[1] = {0};
    // The clock is read after every call, so its own cost is part of the figure. 200000 calls in
    // 0.2 s print as 1.00 us.
    while (elapsed < 0.2) {
        ScrambleBuffer(small, 1, key.data());
        ++rounds;
        elapsed = seconds(t1, Clock::now());
    }
    std::printf("Cipher key schedule (1-byte message): %8.2f us per call\n", elapsed / double(rounds) * 1e6);
    return 0;
}
