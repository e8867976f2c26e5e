// Touch-panel screens as a panel sends them (a 16-bit length and LZJB data) or as a
// configuration file holds them, and the touch-panel sections of a settings image: the
// screens decode inside their set whatever the bytes, every widget's caption, type and
// look read without leaving its record, and the label tables build from any records.
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "image/bytes.h"
#include "image/panel_records.h"
#include "image/panel_widgets.h"
#include "image/settings_records.h"
#include "protocol/lzjb.h"

using namespace kyr;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 3 || size > 20000) return 0;
    const int kind = data[0] & 1;
    const uint8_t* answer = data + 1;
    const size_t answerSize = size - 1;

    // The read step's decoding: the length must lie inside the answer, the set is decoded
    // into a scratch copy of the panel kind's size.
    const size_t length = getU16(answer);
    std::vector<uint8_t> set(ScreenSetBytes, 0);
    if (length <= answerSize - 2) {
        uint32_t capacity = uint32_t(ScreenSetBytesOfPanelKind(kind));
        std::vector<uint8_t> scratch(capacity);
        if (LzjbDecompress(answer + 2, scratch.data(), uint32_t(length), capacity) == LzjbOk) {
            if (capacity > scratch.size()) __builtin_trap();
            std::memcpy(set.data(), scratch.data(), capacity);
        }
    }
    // Or the raw bytes, as a file's screens block holds them.
    if (data[0] & 2) std::memcpy(set.data(), answer, std::min(answerSize, set.size()));

    for (int i = 0; i < WidgetCountOfPanelKind(kind); ++i) {
        PanelWidget& w = WidgetOf(set, i);
        // At most one character per byte of the field, damaged bytes included.
        const QString caption = WidgetCaption(w);
        if (caption.size() > WidgetCaptionBytes + 1) __builtin_trap();
        (void)PageOfPanelWidgetType(w.type);
        (void)Rgb565ToColor(getU16(w.data() + 2));
        // Stored again, it fits the field with its terminator.
        CaptionToWidget(caption, w);
        if (w.caption[WidgetCaptionBytes] != 0 || WidgetCaption(w).toUtf8().size() > WidgetCaptionBytes) __builtin_trap();
        PlaceWidget(w, i, kind);
    }
    (void)CountUnknownWidgetTypes(set, kind);

    // The touch-panel sections and the names they are built from, filled from the input.
    auto records = std::make_unique<SettingsRecords>();
    for (std::string_view name : {"M_QVD1", "M_QVD2", "M_QVD3", "M_QVD4", "ANINP", "TERMOST", "STREFY", "WIRE", "SHUTT"}) {
        std::span<uint8_t> r = RecordOf(*records, name);
        for (size_t k = 0; k < r.size(); ++k) r[k] = answer[k % answerSize];
    }
    BuildPanelLabelTables(*records);
    for (int n = 0; n < TouchPanelCount; ++n) {
        const PanelSettings& p = PanelSettingsOf(*records, n);
        for (const PanelThermostatEntry& e : p.thermostat)
            if (e.relayPanel != 0 && e.relayPanel != RelayLinkBase + n) __builtin_trap();
    }
    return 0;
}
