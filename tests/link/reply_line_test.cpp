// A peer's text line on a byte link, as the bridge handshake and the discovery probe read it.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "link/ipscanthread.h"
#include "link/memory_byte_link.h"
#include "link/reply_line.h"

using namespace kyr;

namespace {

ReplyLineEnd Read(const QByteArray& sent, QByteArray& line, int maxLength = 256) {
    auto [ours, peer] = MemoryByteLink::createPair();
    peer->write(reinterpret_cast<const uint8_t*>(sent.constData()), int(sent.size()));
    return ReadReplyLine(*ours, 0, maxLength, line);
}

TEST(ReplyLine, EndsAtTheLineFeedWithoutTheCarriageReturn) {
    QByteArray line;
    EXPECT_EQ(Read("OK\r\nnext", line), ReplyLineEnd::Line);
    EXPECT_EQ(line, "OK");
    EXPECT_EQ(Read("IP:10.0.0.5\n", line), ReplyLineEnd::Line);
    EXPECT_EQ(line, "IP:10.0.0.5");
    EXPECT_EQ(Read("a\rb\n", line), ReplyLineEnd::Line);
    EXPECT_EQ(line, "a\rb");   // only the carriage return at the end goes
}

TEST(ReplyLine, ALongLineComesBackCut) {
    QByteArray line;
    EXPECT_EQ(Read(QByteArray(300, 'x') + "\n", line, 256), ReplyLineEnd::Full);
    EXPECT_EQ(line.size(), 256);
}

TEST(ReplyLine, SilenceAndAHangUpAreTold) {
    QByteArray line;
    EXPECT_EQ(Read("OK", line), ReplyLineEnd::TimedOut);
    auto [ours, peer] = MemoryByteLink::createPair();
    peer->close();
    EXPECT_EQ(ReadReplyLine(*ours, 0, 256, line), ReplyLineEnd::Closed);
}

// A peer that sends one byte every so often on its own thread, until it has sent them all
// or the test is over.
class TricklingPeer {
public:
    TricklingPeer(ByteLink& peer, QByteArray bytes, int intervalMs)
        : thread_([&peer, bytes, intervalMs, this] {
              for (const char c : bytes) {
                  if (done_) return;
                  peer.writeByte(uint8_t(c));
                  const auto next = std::chrono::steady_clock::now() + std::chrono::milliseconds(intervalMs);
                  while (!done_ && std::chrono::steady_clock::now() < next) std::this_thread::sleep_for(std::chrono::milliseconds(2));
              }
          }) {}
    ~TricklingPeer() {
        done_ = true;
        thread_.join();
    }

private:
    std::atomic<bool> done_{false};
    std::thread thread_;
};

TEST(ReplyLine, TheTimeOutHoldsForTheWholeLineNotForEachByte) {
    using namespace std::chrono;
    const struct {
        const char* what;
        QByteArray bytes;
        int intervalMs;
        ReplyLineEnd end;
    } cases[] = {
        // A byte every 30 ms: 3 s for the line, 9 s for 300 bytes.
        {"a line that comes too slowly", QByteArray(99, 'x') + '\n', 30, ReplyLineEnd::TimedOut},
        {"bytes that never make a line", QByteArray(300, 'x'), 30, ReplyLineEnd::TimedOut},
        {"a slow line that comes in time", "IP:1.2.3.4\r\n", 10, ReplyLineEnd::Line},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto [ours, peer] = MemoryByteLink::createPair();
        TricklingPeer trickle(*peer, c.bytes, c.intervalMs);
        QByteArray line;
        const auto start = steady_clock::now();
        EXPECT_EQ(ReadReplyLine(*ours, 500, 256, line), c.end);
        const auto took = steady_clock::now() - start;
        // Generous; a time-out per byte let these run 3 s and 7.7 s.
        EXPECT_LT(took, milliseconds(1500));
        if (c.end == ReplyLineEnd::TimedOut) {
            EXPECT_GE(took, milliseconds(500));
        }
    }
}

TEST(ReplyLine, AStopRequestEndsTheReadBetweenBytes) {
    using namespace std::chrono;
    for (const int intervalMs : {20, 5000}) {   // bytes coming, and a byte long awaited
        SCOPED_TRACE(intervalMs);
        auto [ours, peer] = MemoryByteLink::createPair();
        TricklingPeer trickle(*peer, QByteArray(300, 'x'), intervalMs);
        const auto stopAt = steady_clock::now() + milliseconds(200);
        QByteArray line;
        EXPECT_EQ(ReadReplyLine(*ours, 60000, 256, line, [&] { return steady_clock::now() >= stopAt; }),
                  ReplyLineEnd::Stopped);
        EXPECT_LT(steady_clock::now() - stopAt, milliseconds(1000));
    }
}

TEST(ReplyLine, APanelAnswerBeginsWithIp) {
    EXPECT_TRUE(IsPanelAnswer("IP:192.168.1.20"));
    EXPECT_FALSE(IsPanelAnswer("ip:192.168.1.20"));
    EXPECT_FALSE(IsPanelAnswer(" IP:1"));
    EXPECT_FALSE(IsPanelAnswer(""));
}

} // namespace
