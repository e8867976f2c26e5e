// A peer's text line on a byte link, as the bridge handshake and the discovery probe read it.
#include <gtest/gtest.h>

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

TEST(ReplyLine, APanelAnswerBeginsWithIp) {
    EXPECT_TRUE(IsPanelAnswer("IP:192.168.1.20"));
    EXPECT_FALSE(IsPanelAnswer("ip:192.168.1.20"));
    EXPECT_FALSE(IsPanelAnswer(" IP:1"));
    EXPECT_FALSE(IsPanelAnswer(""));
}

} // namespace
