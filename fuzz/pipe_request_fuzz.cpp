// The diagram editor's pipe requests: any bytes, fed in pieces, give requests no longer
// than the limit, and the list builder stays within its 1000 characters.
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
        for (const PipeRequest& r : reader.feed(QByteArray(reinterpret_cast<const char*>(data + at), qsizetype(piece))))
            if (r.text.size() > PipeRequestLimit || r.text.contains('\0') || KindOfPipeRequest(r.text) != r.kind) std::abort();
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
