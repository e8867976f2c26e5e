// The diagram editor's pipe requests: any bytes, fed in pieces with the client going quiet
// between some of them, give requests no longer than the limit, and the list builder stays
// within its 1000 characters.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "protocol/pipe_requests.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace kyr;
    PipeRequestReader reader;
    size_t at = 0;
    while (at < size) {
        // The first byte of each piece says how long the piece is.
        const size_t piece = std::min<size_t>(size - at, 1 + data[at] * 64);
        // An odd first byte: the client goes quiet after the piece, and what it left open is
        // a request of its own; the next piece starts afresh.
        const bool quietAfter = data[at] & 1;
        for (const PipeRequest& r : reader.feed(QByteArray(reinterpret_cast<const char*>(data + at), qsizetype(piece))))
            if (r.text.size() > PipeRequestLimit || r.text.contains('\0') || KindOfPipeRequest(r.text) != r.kind) std::abort();
        if (reader.pending() > PipeRequestLimit) std::abort();
        if (quietAfter) {
            const qsizetype open = reader.pending();
            const auto quiet = reader.finish();
            if (quiet.size() != (open > 0 ? 1u : 0u) || reader.pending() != 0) std::abort();
            for (const PipeRequest& r : quiet)
                if (r.text.size() != open || r.text.contains('\0') || KindOfPipeRequest(r.text) != r.kind) std::abort();
        }
        at += piece;
    }
    for (const PipeRequest& r : reader.finish())
        if (r.text.isEmpty() || r.text.size() > PipeRequestLimit) std::abort();
    const int count = size > 0 ? data[0] : 0;
    const QByteArray text(reinterpret_cast<const char*>(data), qsizetype(std::min<size_t>(size, 40)));
    const QByteArray list = BuildPipeLineList('I', count, [&text](int) { return QString::fromLatin1(text); });
    if (list.size() > PipeListLimit + 1 || !list.endsWith('\0') || list.chopped(1).contains('\0')) std::abort();
    return 0;
}
