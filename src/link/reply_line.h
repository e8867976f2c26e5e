#pragma once
// One text line of a peer on a byte link: the bridge's reply to its handshake and a
// panel's answer to the discovery's line probe are read the same way.
#include <QByteArray>

#include "protocol/byte_link.h"

namespace kyr {

enum class ReplyLineEnd {
    Line,       // a line feed came; a carriage return before it is dropped
    Full,       // maxLength bytes without a line feed: the line comes back cut
    TimedOut,   // no byte within timeoutMs
    Closed,     // the link has gone
};

ReplyLineEnd ReadReplyLine(ByteLink& link, int timeoutMs, int maxLength, QByteArray& line);

} // namespace kyr
