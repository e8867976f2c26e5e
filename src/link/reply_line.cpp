#include "link/reply_line.h"

namespace kyr {

ReplyLineEnd ReadReplyLine(ByteLink& link, int timeoutMs, int maxLength, QByteArray& line) {
    line.clear();
    while (line.size() < maxLength) {
        const int b = link.readByte(timeoutMs);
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
