#pragma once
// Two connected in-memory byte links, for tests and the in-process simulator: what one
// end writes the other reads. Each end may be used from its own thread.
#include <memory>
#include <utility>

#include "protocol/byte_link.h"

namespace kyr {

class MemoryByteLink final : public ByteLink {
public:
    struct Shared;
    static std::pair<std::unique_ptr<MemoryByteLink>, std::unique_ptr<MemoryByteLink>> createPair();

    MemoryByteLink(std::shared_ptr<Shared> shared, int side);
    ~MemoryByteLink() override;

    bool write(const uint8_t* data, int count) override;
    bool flush() override;
    int readByte(int timeoutMs) override;
    void purgeInput() override;
    void close() override;
    bool isGone() const override;
    QString errorString() const override;

    // Bytes this end has written and read so far.
    long long bytesWritten() const;
    long long bytesRead() const;

private:
    std::shared_ptr<Shared> shared_;
    int side_;
};

} // namespace kyr
