/*
 * Maps widget type bytes to names and property pages, and edits the 54-byte widget records
 * directly in the caller's byte spans. ScreenSetOf cuts one panel's set out of the screens block,
 * WidgetOf overlays a record on it without a range check, and the functions here write through
 * that view, so changes land in the block with no save step. The panel kind decides how bytes 2-5
 * are read and which types are accepted, so kind 0 and the others take different paths in
 * PlaceWidget and CountUnknownWidgetTypes.
 */
#include "image/panel_widgets.h"

#include <algorithm>
#include <cstring>

#include "image/text_fields.h"
#include "image/texts.h"

namespace kyr {

// The position of an entry is the type byte stored in widget records, so entries must not be
// reordered or removed; new ones go at the end, together with PanelWidgetTypeCount. With too few
// entries the array would still compile, leaving null name keys at the end.
const std::array<PanelWidgetType, PanelWidgetTypeCount>& PanelWidgetTypes() {
    using P = WidgetPage;
    static const std::array<PanelWidgetType, PanelWidgetTypeCount> types = {{
        {"IDS_81", P::Empty},   // 0
        {"IDS_140", P::Arm},   // 1
        {"IDS_145", P::Arm},   // 2
        {"IDS_146", P::Disarm},   // 3
        {"IDS_151", P::OutputList},   // 4
        {"IDS_152", P::Input},   // 5
        {"IDS_228", P::TempGraph},   // 6
        {"IDS_154", P::InputList},   // 7
        {"IDS_155", P::Plan},   // 8
        {"IDS_156", P::Thermostat},   // 9
        {"IDS_157", P::Empty},   // 10
        {"IDS_158", P::Empty},   // 11
        {"IDS_159", P::Lock},   // 12
        {"IDS_160", P::Empty},   // 13
        {"IDS_161", P::Empty},   // 14
        {"IDS_164", P::Analog},   // 15
        {"IDS_149", P::Outs},   // 16
        {"IDS_149", P::Outs},   // 17
        {"IDS_149", P::Outs},   // 18
        {"IDS_TOUCH_TYPE_19", P::Outs},   // 19
        {"IDS_TOUCH_TYPE_20", P::Outs},   // 20
        {"IDS_TOUCH_TYPE_21", P::Outs},   // 21
        {"IDS_TOUCH_TYPE_22", P::Outs},   // 22
        {"IDS_TOUCH_TYPE_23", P::Outs},   // 23
        {"IDS_396", P::GroupOn},   // 24
        {"IDS_413", P::GroupOff},   // 25
        {"IDS_414", P::Humidity},   // 26
        {"IDS_424", P::Empty},   // 27
        {"IDS_612", P::Empty},   // 28
        {"IDS_613", P::Empty},   // 29
        {"IDS_614", P::Outs},   // 30
        {"IDS_617", P::Outs},   // 31
        {"IDS_618", P::Outs},   // 32
        {"IDS_619", P::Outs},   // 33
        {"IDS_651", P::Outs},   // 34
        {"IDS_652", P::Outs},   // 35
        {"IDS_653", P::Outs},   // 36
        {"IDS_655", P::Outs},   // 37
        {"IDS_656", P::Outs},   // 38
        {"IDS_657", P::Outs},   // 39
        {"IDS_658", P::Outs},   // 40
        {"IDS_TOUCH_TYPE_41", P::Outs},   // 41
        {"IDS_TOUCH_TYPE_42", P::Outs},   // 42
        {"IDS_TOUCH_TYPE_43", P::Humidity},   // 43
        {"IDS_TOUCH_TYPE_44", P::Humidity},   // 44
        {"IDS_TOUCH_TYPE_45", P::Humidity},   // 45
        {"IDS_TOUCH_TYPE_46", P::Empty},   // 46
        {"IDS_TOUCH_TYPE_47", P::Outs},   // 47
        {"IDS_TOUCH_TYPE_48", P::Outs},   // 48
        {"IDS_TOUCH_TYPE_49", P::Outs},   // 49
        {"IDS_TOUCH_TYPE_50", P::Outs},   // 50
        {"IDS_TOUCH_TYPE_51", P::Outs},   // 51
        {"IDS_TOUCH_TYPE_52", P::Outs},   // 52
        {"IDS_TOUCH_TYPE_53", P::Outs},   // 53
        {"IDS_TOUCH_TYPE_54", P::Outs},   // 54
        {"IDS_TOUCH_TYPE_55", P::Outs},   // 55
        {"IDS_TOUCH_TYPE_56", P::Outs},   // 56
        {"IDS_TOUCH_TYPE_57", P::Outs},   // 57
        {"IDS_TOUCH_TYPE_58", P::Outs},   // 58
        {"IDS_TOUCH_TYPE_59", P::Outs},   // 59
        {"IDS_TOUCH_TYPE_60", P::Outs},   // 60
        {"IDS_TOUCH_TYPE_61", P::Outs},   // 61
        {"IDS_TOUCH_TYPE_62", P::Outs},   // 62
        {"IDS_TOUCH_TYPE_63", P::Outs},   // 63
        {"IDS_TOUCH_TYPE_64", P::Outs},   // 64
        {"IDS_TOUCH_TYPE_65", P::Outs},   // 65
        {"IDS_TOUCH_TYPE_66", P::Outs},   // 66
        {"IDS_TOUCH_TYPE_67", P::Outs},   // 67
        {"IDS_TOUCH_TYPE_68", P::Outs},   // 68
        {"IDS_TOUCH_TYPE_69", P::Outs},   // 69
        {"IDS_TOUCH_TYPE_70", P::Fan},   // 70
        {"IDS_TOUCH_TYPE_71", P::EmptyConfig},   // 71
        {"IDS_TOUCH_TYPE_72", P::EmptyConfig},   // 72
        {"IDS_TOUCH_TYPE_73", P::EmptyConfig},   // 73
        {"IDS_TOUCH_TYPE_74", P::Room},   // 74
        {"IDS_TOUCH_TYPE_75", P::Room},   // 75
        {"IDS_TOUCH_TYPE_76", P::Room},   // 76
        {"IDS_TOUCH_TYPE_77", P::Room},   // 77
        {"IDS_TOUCH_TYPE_78", P::Room},   // 78
        {"IDS_TOUCH_TYPE_79", P::Room},   // 79
        {"IDS_TOUCH_TYPE_80", P::Room},   // 80
        {"IDS_TOUCH_TYPE_81", P::Room},   // 81
        {"IDS_TOUCH_TYPE_82", P::Room},   // 82
        {"IDS_TOUCH_TYPE_83", P::Room},   // 83
        {"IDS_TOUCH_TYPE_84", P::Room},   // 84
        {"IDS_TOUCH_TYPE_85", P::Room},   // 85
        {"IDS_TOUCH_TYPE_86", P::Room},   // 86
        {"IDS_TOUCH_TYPE_87", P::Outs},   // 87
        {"IDS_TOUCH_TYPE_88", P::Outs},   // 88
    }};
    return types;
}

// Type 0 also has the Empty page, so the result does not tell an empty widget from a type outside
// the table.
WidgetPage PageOfPanelWidgetType(int type) {
    if (type < 0 || type >= PanelWidgetTypeCount) return WidgetPage::Empty;
    return PanelWidgetTypes()[std::size_t(type)].page;
}

// The table holds the text identifier and TrId resolves it on each call, so no translated text is
// stored here.
QString PanelWidgetTypeName(int type) {
    if (type < 0 || type >= PanelWidgetTypeCount) return {};
    return TrId(PanelWidgetTypes()[std::size_t(type)].nameKey);
}

// Numbers 57-69 are refused, although the outOutput row spans 1-70 and lets them through.
bool IsDocumentedOutput(int number) { return (number >= 1 && number <= 56) || number == DoorBoltOutput; }

// The result is a view into the block, not a copy: set 2 starts at byte 7776 and is 3888 bytes
// long. A bad number or a short block gives an empty span, which callers must test before using
// WidgetOf.
std::span<uint8_t> ScreenSetOf(std::span<uint8_t> screensBlock, int n) {
    if (n < 0 || n > 3 || screensBlock.size() < std::size_t(ScreensBlockBytes)) return {};
    return screensBlock.subspan(std::size_t(ScreenSetBytes) * std::size_t(n), ScreenSetBytes);
}

// Positions and screen numbers stay zero here; PlaceWidget is what writes them.
void ResetScreenSet(std::span<uint8_t> set) {
    std::fill(set.begin(), set.end(), uint8_t(0));
    // A short span has been zeroed by now but gets no defaults, because WidgetOf would reach past
    // its end.
    if (set.size() < std::size_t(ScreenSetBytes)) return;
    constexpr uint8_t types[] = {1, 3, 2, 4, 7, 8, 10, 11, 12, 13, 14, 15};
    for (int w = 0; w < int(std::size(types)); ++w) WidgetOf(set, w).type = types[w];
    for (int w = 0; w < 3; ++w) WidgetOf(set, w).parameters[0] = WidgetOf(set, w).parameters[1] = 1;   // zone 1; code
    // Bit k stands for output k+1, so bits 2-7 give 4+8+16+32+64+128 = 252.
    WidgetOf(set, 3).parameters[0] = 252;                                                              // outputs 3-8
    WidgetOf(set, 4).parameters[0] = WidgetOf(set, 4).parameters[1] = 255;                             // inputs 1-16
    // Widget 8 has type 12, whose input mask starts at byte 40, that is parameters[2]; the two
    // bytes before it are its flags.
    WidgetOf(set, 8).parameters[2] = WidgetOf(set, 8).parameters[3] = 255;                             // inputs 1-16
}

// Index 22 is column 2 and row 1 of the second screen: x = 2 x 88 + 28 = 204, y = 1 x 77 + 18 =
// 95.
int SmallWidgetX(int index) { return (index % 5) * 88 + 28; }
int SmallWidgetY(int index) { return ((index % 15) / 5) * 77 + 18; }

void PlaceWidget(PanelWidget& w, int index, int kind) {
    w.screen = uint8_t(index / WidgetsPerScreen);
    // On the other kind bytes 2-5 hold colour, opacity and look, which writing a position would
    // destroy.
    if (kind != 0) return;
    uint8_t* b = w.data();
    const int x = SmallWidgetX(index), y = SmallWidgetY(index);
    // Low byte first. The last column has x = 380, stored as 124 and 1, so x needs both bytes; y
    // reaches 172 at most, which leaves its high byte 0.
    b[2] = uint8_t(x);
    b[3] = uint8_t(x >> 8);
    b[4] = uint8_t(y);
    b[5] = uint8_t(y >> 8);
}

// The limit passed is 29 bytes, less than the 31-byte field, which leaves room for the terminator.
void CaptionToWidget(const QString& text, PanelWidget& w) {
    TextToUtf8Field(text, w.caption, WidgetCaptionBytes);
}

// The length is counted with a bound because a record from a file or panel may lack the
// terminator, and an unbounded search would run on into the parameters.
QString WidgetCaption(const PanelWidget& w) {
    // A caption that fills its field without a terminator ends at the field's last byte.
    int len = 0;
    while (len < WidgetCaptionBytes + 1 && w.caption[len] != 0) ++len;
    return QString::fromUtf8(reinterpret_cast<const char*>(w.caption), len);
}

// Passes the text through a scratch record, so the result is exactly what a stored caption would
// read back as, with the cutting rule kept in one place.
QString FitWidgetCaption(const QString& text) {
    PanelWidget w{};
    CaptionToWidget(text, w);
    return WidgetCaption(w);
}

// The type is byte 0 of a record, so the raw bytes can be stepped through without an overlay. Type
// 70 counts as unknown for kind 0, where the highest is 67, but not for the other kind. The
// records are not changed.
int CountUnknownWidgetTypes(std::span<const uint8_t> set, int kind) {
    // A full 3888-byte set holds 72 records, but for kind 0 the last 12 are ignored. A shorter
    // span is checked up to its last whole record, and an empty one gives 0.
    const int count = std::min<int>(WidgetCountOfPanelKind(kind), int(set.size() / PanelWidgetSize));
    int unknown = 0;
    for (int i = 0; i < count; ++i)
        if (set[std::size_t(i) * PanelWidgetSize] > MaxTypeOfPanelKind(kind)) ++unknown;
    return unknown;
}

} // namespace kyr
