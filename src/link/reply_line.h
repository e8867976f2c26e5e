#pragma once
// One text line of a peer on a byte link: the bridge's reply to its handshake and a
// panel's answer to the discovery's line probe are read the same way.
#include <functional>

#include <QByteArray>

#include "protocol/byte_link.h"

namespace kyr {

enum class ReplyLineEnd {
    Line,       // a line feed came; a carriage return before it is dropped
    Full,       // maxLength bytes without a line feed: the line comes back cut
    TimedOut,   // no whole line within timeoutMs
    Closed,     // the link has gone
    Stopped,    // the reader was asked to stop
};

// While a byte is awaited, `stop` is asked at least this often.
inline constexpr int ReplyLineStopCheckMs = 50;

// Reads one line. `timeoutMs` bounds the whole line, not each byte: a peer that sends a
// byte now and then cannot hold the reader past it (0: only bytes already waiting).
// `stop`, when given, is asked before every byte and while one is awaited.
//
// Each read asks the link for the time left, so a link with a read time-out of its own
// (TcpByteLink, ProbeSocket) must have it set to 0 while the line is read.
ReplyLineEnd ReadReplyLine(ByteLink& link, int timeoutMs, int maxLength, QByteArray& line,
                           const std::function<bool()>& stop = {});

} // namespace kyr
