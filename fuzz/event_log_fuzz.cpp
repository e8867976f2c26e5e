// The event log from a hostile panel: the count block and the packets of a read, every
// record the read left decoded into list rows in both languages, the rows written as
// CSV, and the checked formatter with a translation taken from the input.
//
// Input: a sequence of blocks, each a 16-bit little-endian length and that many bytes
// (the messages the panel sends after the request); what remains after the blocks is a
// format text for the checked formatter.
#include <cstdint>
#include <cstring>

#include "image/module_records.h"
#include "image/texts.h"
#include "protocol/event_csv.h"
#include "protocol/event_decoder.h"
#include "protocol/event_log.h"

using namespace kyr;

namespace {

const TextTable& Texts() {
    static TextTable* table = [] {
        auto* t = new TextTable;
        // A few translations whose placeholders do not fit what the events supply.
        t->loadFromText(QStringLiteral("[IDS_390a]\npl = strefa:%s\nen = %n%n\n"
                                       "[IDS_392]\npl = nr:%i strefa:%i\nen = %i\n"
                                       "[IDS_432]\npl = czujnik %i\\s\nen = %99.99i %%\n"
                                       "[IDS_275]\npl = %i [dbm]\nen =\n"
                                       "[IDS_9]\npl = Alarm z linii\nen = Alarm from line\n"));
        return t;
    }();
    return *table;
}

const ModuleNames& Modules() {
    static ModuleNames names;
    return names;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 1 << 20) return 0;
    size_t at = 0;
    // The read: each receive takes the next block, cut to what the caller asks for, as
    // the transfer layer stores at most its maximum.
    EventReadIo io;
    io.receive = [&](uint8_t* into, int max) -> int {
        if (at + 2 > size) return -1;
        const size_t length = size_t(data[at]) | (size_t(data[at + 1]) << 8);
        at += 2;
        const size_t available = std::min(length, size - at);
        const size_t stored = std::min(available, size_t(max));
        if (stored > 0) std::memcpy(into, data + at, stored);
        at += available;
        return int(stored);
    };
    static EventBuffer buffer;
    ReadEventLog(io, buffer);

    // Records the read stored, and the raw input as records, decoded in both languages.
    for (Language l : {Language::Polish, Language::English}) {
        const EventTexts texts = EventTexts::Load(Texts(), l);
        std::vector<EventRow> rows = DecodeEventLog(buffer, texts, Modules());
        for (size_t k = 0; k + EventRecordSize <= size && k < 64 * EventRecordSize; k += EventRecordSize)
            rows.push_back(DecodeEvent(EventRecordFromBytes(data + k), int(k / EventRecordSize), texts, Modules()));
        const QByteArray csv = EventCsv(EventColumnCaptions(texts), rows);
        if (csv.isEmpty()) __builtin_trap();   // the captions line is always there
    }

    // The rest as a translated format.
    if (at < size) {
        const QString format = QString::fromUtf8(reinterpret_cast<const char*>(data + at), int(size - at));
        if (FormatMatches(format, {FormatArg::Int, FormatArg::Int})) FormatChecked(format, {-2147483648LL, 4294967295LL});
        if (FormatMatches(format, {FormatArg::Float})) FormatChecked(format, -3.4e38);
        FormatChecked(format, {1});
    }
    return 0;
}
