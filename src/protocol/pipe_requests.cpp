/*
 * Turns the raw pipe stream into classified requests, builds the replies and notices a silent
 * link. Bytes gather in pending_ between feed() calls, so a request may arrive in several pieces,
 * and one call may yield several requests or none. Whatever completes a request, a zero, the size
 * limit or finish(), it passes through requestOf, which classifies it before moving the bytes.
 */
#include "protocol/pipe_requests.h"

#include "image/text_fields.h"

namespace kyr {

PipeRequestKind KindOfPipeRequest(const QByteArray& text) {
    if (text.isEmpty()) return PipeRequestKind::Empty;
    if (text == "ID") return PipeRequestKind::Id;
    if (text == "INPUTSLIST") return PipeRequestKind::InputsList;
    if (text == "OUTSLIST") return PipeRequestKind::OutputsList;
    if (text == "SAVE") return PipeRequestKind::Save;
    if (text == "CLOSE") return PipeRequestKind::Close;
    return PipeRequestKind::Script;
}

namespace {
PipeRequest requestOf(QByteArray text) {
    PipeRequest r;
    r.kind = KindOfPipeRequest(text);
    r.text = std::move(text);
    return r;
}
} // namespace

std::vector<PipeRequest> PipeRequestReader::feed(const QByteArray& bytes) {
    std::vector<PipeRequest> out;
    qsizetype from = 0;
    while (from < bytes.size()) {
        const qsizetype zero = bytes.indexOf('\0', from);
        // Without a zero the rest of the chunk is taken and stays pending for the next call.
        const qsizetype end = zero < 0 ? bytes.size() : zero;
        // Take no more than fits beside what is pending.
        const qsizetype room = PipeRequestLimit - pending_.size();
        const qsizetype take = std::min(end - from, room);
        pending_.append(bytes.constData() + from, take);
        from += take;
        // Emptying the full buffer restores the room; with no room left, take would be 0 and the
        // loop would never advance.
        if (pending_.size() >= PipeRequestLimit) {
            out.push_back(requestOf(std::exchange(pending_, {})));
            continue;
        }
        if (zero >= 0 && from == zero) {
            out.push_back(requestOf(std::exchange(pending_, {})));
            from = zero + 1;
        }
    }
    return out;
}

std::vector<PipeRequest> PipeRequestReader::finish() {
    std::vector<PipeRequest> out;
    if (!pending_.isEmpty()) out.push_back(requestOf(std::exchange(pending_, {})));
    return out;
}

QByteArray BuildPipeLineList(char letter, int count, const std::function<QString(int)>& locationText) {
    QString list;
    // The length test stops further location lookups once the list is long enough; the last entry
    // may overshoot and is cut below.
    for (int n = 1; n <= count && list.size() <= PipeListLimit; ++n)
        list += QChar::fromLatin1(letter) + QString::number(n) + u' ' + locationText(n - 1) + u';';
    QByteArray bytes = ToCp1250(list).left(PipeListLimit);
    // A zero inside would end the reply early.
    bytes.replace('\0', ' ');
    bytes.append('\0');
    return bytes;
}

QByteArray PipeReply(const char* text) {
    QByteArray bytes(text);
    bytes.append('\0');
    return bytes;
}

bool PipeLinkWatch::pass() {
    if (!linked_) return false;
    // The old count is compared: passes 1 to 21 after an "ID" see 0 to 20, and the 22nd sees 21
    // and ends the link. Later passes return false, so the end is reported once.
    if (passes_++ > 20) {
        linked_ = false;
        return true;
    }
    return false;
}

} // namespace kyr
