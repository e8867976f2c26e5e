/*
 * Gathers bytes from a link into one line, with a single deadline shared by all of them, and tells
 * the caller which condition ended the reading.
 */
#include "link/reply_line.h"

#include <algorithm>
#include <chrono>

namespace kyr {

ReplyLineEnd ReadReplyLine(ByteLink& link, int timeoutMs, int maxLength, QByteArray& line,
                           const std::function<bool()>& stop) {
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + std::chrono::milliseconds(std::max(timeoutMs, 0));
    line.clear();
    while (line.size() < maxLength) {
        int b = -1;
        for (;;) {
            if (stop && stop()) return ReplyLineEnd::Stopped;
            const long long left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
            // With 120 ms left and a stop callback the waits are about 50, 50 and 20 ms; without
            // one, a single read gets the full 120. The lower bound keeps a passed deadline from
            // giving a negative wait.
            const long long wait = std::clamp<long long>(left, 0, stop ? ReplyLineStopCheckMs : std::max(left, 0LL));
            b = link.readByte(int(wait));
            if (b >= 0 || link.isGone() || Clock::now() >= deadline) break;
        }
        if (b < 0) return link.isGone() ? ReplyLineEnd::Closed : ReplyLineEnd::TimedOut;
        if (b == '\n') {
            if (line.endsWith('\r')) line.chop(1);
            return ReplyLineEnd::Line;
        }
        line.append(char(b));
    }
    return ReplyLineEnd::Full;
}

} // namespace kyr
