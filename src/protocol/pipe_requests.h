#pragma once
// The requests of the diagram editor over the local pipe, as bytes: zero-terminated narrow
// texts. Splitting the byte stream into requests and building the list replies has no
// socket in it, so that it is tested and fuzzed on its own.
#include <functional>
#include <vector>
#include <QByteArray>
#include <QString>

namespace kyr {

// One request holds at most this many bytes (the read buffer less its terminator).
constexpr int PipeRequestLimit = 14022;
// A list reply holds at most this many characters before its zero byte.
constexpr int PipeListLimit = 1000;

enum class PipeRequestKind { Empty, Id, InputsList, OutputsList, Save, Close, Script };

struct PipeRequest {
    PipeRequestKind kind = PipeRequestKind::Empty;
    QByteArray text;   // the request's bytes up to its zero (a script is narrow text)
};

// Words are compared exactly, letter case included; any other non-empty text is a script.
PipeRequestKind KindOfPipeRequest(const QByteArray& text);

// Collects the bytes of the stream and gives the requests complete in them. A request is
// complete at its zero byte; bytes that reach the limit without one are a request of
// their own, so the buffer never grows beyond it.
class PipeRequestReader {
public:
    std::vector<PipeRequest> feed(const QByteArray& bytes);
    // The rest when the client has gone: a request when not empty.
    std::vector<PipeRequest> finish();
    qsizetype pending() const { return pending_.size(); }

private:
    QByteArray pending_;
};

// "I1 Centrala;I2 Centrala;..." for `count` lines with `letter`, narrow, cut to 1000
// characters, with its zero byte.
QByteArray BuildPipeLineList(char letter, int count, const std::function<QString(int n)>& locationText);

// A reply: the narrow text with its zero byte.
QByteArray PipeReply(const char* text);

// The link watchdog: every "ID" starts a link and restarts the count; the 22nd pass after
// the last "ID" ends it.
class PipeLinkWatch {
public:
    void idSeen() { linked_ = true; passes_ = 0; }
    // One pass of the pipe loop; true when this pass ended the link.
    bool pass();
    bool linked() const { return linked_; }

private:
    bool linked_ = false;
    int passes_ = 0;
};

} // namespace kyr
