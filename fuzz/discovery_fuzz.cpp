// Answers to the LAN discovery from any machine of the network: a datagram, or the line
// of the TCP probe read from the in-memory link. What is shown of them holds printable
// characters only, at most 100, nothing a label could take for markup.
#include <cstdint>

#include <QByteArray>

#include "link/ipscanthread.h"
#include "link/reply_line.h"
#include "support/peer_link.h"

using namespace kyr;
using namespace kyr::fuzz;

namespace {

void show(const QByteArray& answer) {
    if (!IsPanelAnswer(answer)) return;
    const QString text = CleanAnswerText(answer);
    if (text.size() > 100) __builtin_trap();
    for (QChar c : text)
        if (c.unicode() < 0x20 || c.unicode() >= 0x7F || c == u'<' || c == u'>' || c == u'&') __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1 || size > 5000) return 0;
    if (data[0] % 2 == 0) {
        show(QByteArray(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1)));
        return 0;
    }
    PeerLink link(data + 1, size - 1);
    QByteArray line;
    const ReplyLineEnd end = ReadReplyLine(link, 0, 256, line);
    if (line.size() > 256) __builtin_trap();
    if (end == ReplyLineEnd::Line || end == ReplyLineEnd::Full) show(line);
    return 0;
}
