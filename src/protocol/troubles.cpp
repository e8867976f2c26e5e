/*
 * Turns the flag bytes and module records of one status poll into ordered lists of text
 * identifiers, by walking constant tables and testing bits. The builders keep no state; the class
 * holds the last list of each kind and reports a change only when a rebuilt list differs from it.
 * Identifiers become text in the active language only in TroubleTexts, so comparing lists does not
 * depend on the language.
 */
#include "protocol/troubles.h"

#include "image/texts.h"
#include "protocol/online_texts.h"

namespace kyr {

namespace {

// One table row: the line is listed when the masked bit of that flag byte is set. The order of
// rows in a table is the order of lines in the list.
struct FlagLine {
    int byte;
    uint8_t mask;
    const char* id;
};

// The panel list in its order; the input-failure line goes in at its place (after the
// bridge line).
constexpr FlagLine PanelLinesBeforeInputs[] = {
    {3, 0x10, "IDS_479"}, {3, 0x80, "IDS_480"}, {4, 0x01, "IDS_485"}, {4, 0x04, "IDS_486"},
    {2, 0x08, "IDS_195"}, {2, 0x10, "IDS_488"}, {2, 0x20, "IDS_489"}, {2, 0x40, "IDS_490"},
    {2, 0x80, "IDS_491"}, {3, 0x01, "IDS_162"}, {3, 0x02, "MSG_trouble_kbd1_overload"},
    {5, 0x04, "MSG_trouble_kbd2_overload"}, {3, 0x08, "IDS_494"}, {3, 0x04, "IDS_495"},
    {3, 0x20, "IDS_496"}, {3, 0x40, "IDS_497"}, {4, 0x02, "IDS_498"}, {1, 0x04, "IDS_499"},
    {4, 0x10, "IDS_500"}, {4, 0x20, "IDS_502"}, {4, 0x08, "IDS_503"}, {2, 0x04, "IDS_504"},
    {2, 0x01, "IDS_261"}, {1, 0x80, "IDS_262"}, {1, 0x08, "IDS_267"}, {1, 0x40, "IDS_278"},
    {4, 0x40, "IDS_281"}, {2, 0x02, "IDS_283"},
};
constexpr const char* InputFailureLine = "IDS_50";
constexpr FlagLine PanelLinesAfterInputs[] = {
    {5, 0x02, "MSG_trouble_adc"}, {5, 0x08, "MSG_trouble_eeram"}, {4, 0x80, "MSG_trouble_plc_link"},
};
constexpr const char* KeyfobBatteryLine = "MSG_trouble_keyfob_battery";   // bytes 20-23 not zero
constexpr FlagLine PanelLinesAtEnd[] = {
    {5, 0x20, "MSG_trouble_shutter"}, {5, 0x10, "MSG_trouble_input_overvoltage"}, {5, 0x40, "MSG_trouble_mqtt"},
    {1, 0x20, "MSG_trouble_radio_battery"}, {1, 0x10, "MSG_trouble_radio_link"},
};

// Of these only the first that is set is listed.
constexpr FlagLine ModemFirstOf[] = {
    {0, 0x08, "IDS_507"}, {0, 0x02, "IDS_508"}, {0, 0x04, "IDS_509"}, {0, 0x10, "IDS_510"}, {0, 0x20, "IDS_511"},
};

bool isSet(const TroubleFlags& f, const FlagLine& l) { return (f[size_t(l.byte)] & l.mask) != 0; }

template <size_t N>
void addSet(TroubleList& out, const TroubleFlags& f, const FlagLine (&lines)[N]) {
    for (const FlagLine& l : lines)
        if (isSet(f, l)) out.push_back({QString::fromLatin1(l.id)});
}

TroubleLine line(const char* id, int slot = -1) { return {QString::fromLatin1(id), slot}; }

} // namespace

TroubleList PanelTroubleLines(const TroubleFlags& f, uint64_t inputsFailure) {
    TroubleList out;
    addSet(out, f, PanelLinesBeforeInputs);
    if (inputsFailure != 0) out.push_back(line(InputFailureLine));
    addSet(out, f, PanelLinesAfterInputs);
    // The four bytes are joined with OR, so a single set bit in one of them is enough, and several
    // still give one line.
    if (f[20] | f[21] | f[22] | f[23]) out.push_back(line(KeyfobBatteryLine));
    addSet(out, f, PanelLinesAtEnd);
    return out;
}

// Bit 0x01 of byte 0 hides everything else. Otherwise one line comes from ModemFirstOf, followed
// by the independent ones: with f[0] = 0x4A, bits 0x08 and 0x02 are both set but only IDS_507 is
// taken, then IDS_512 for 0x40.
TroubleList ModemTroubleLines(const TroubleFlags& f) {
    TroubleList out;
    if (f[0] & 0x01) {
        out.push_back(line("IDS_506"));
        return out;
    }
    for (const FlagLine& l : ModemFirstOf) {
        if (isSet(f, l)) {
            out.push_back(line(l.id));
            break;
        }
    }
    if (f[0] & 0x40) out.push_back(line("IDS_512"));
    if (f[0] & 0x80) out.push_back(line("IDS_513"));
    // Bit 0x10 of byte 0 suppresses this line even when ModemFirstOf stopped at an earlier entry
    // and did not list that bit.
    if ((f[1] & 0x01) && !(f[0] & 0x10)) out.push_back(line("IDS_514"));
    if (f[1] & 0x02) out.push_back(line("IDS_515"));
    return out;
}

TroubleList ModuleTroubleLines(const ModuleStatusTable& modules) {
    TroubleList out;
    for (int slot = 0; slot < status::ModuleSlots; ++slot) {
        const ModuleRecord& m = modules[size_t(slot)];
        if (m[0] != 1) continue;
        // Value 1 in byte 10 hides the test of byte 17; the tests further down are made either
        // way.
        if (m[10] == 1) out.push_back(line("IDS_516", slot));
        else if (m[17] == 1) out.push_back(line("IDS_517", slot));
        // Bytes 13, 18 and 20 to 22 are read as troubles only for expander slots.
        if (!IsExpanderSlot(slot)) continue;
        if (m[18] == 1) out.push_back(line("IDS_517a", slot));
        if (m[21] != 0) out.push_back(line("MSG_trouble_module_battery", slot));
        if (m[13] == 1 && m[22] == 0) out.push_back(line("MSG_trouble_module_no_ac", slot));
        if (m[20] != 0) out.push_back(line("MSG_trouble_module_low_supply", slot));
    }
    return out;
}

QStringList TroubleTexts(const TroubleList& list, const ModuleNames& names) {
    QStringList out;
    out.reserve(qsizetype(list.size()));
    // Lines without a slot carry -1, which must not reach names.at.
    for (const TroubleLine& l : list) out << (l.slot >= 0 ? names.at(l.slot) : QString()) + Tr(l.id);
    return out;
}

namespace {
// An empty optional counts as different from every list, an empty list too. That is why the first
// poll after Reset returns true even with no troubles.
bool replace(std::optional<TroubleList>& kept, TroubleList now) {
    if (kept && now == *kept) return false;
    kept = std::move(now);
    return true;
}
} // namespace

bool TroubleLists::UpdatePanelTroubles(const OnlineStatus& s) {
    if (!s.system) return false;
    return replace(panel_, PanelTroubleLines(s.system->troubleFlags(), s.system->inputsFailure()));
}

bool TroubleLists::UpdateModemTroubles(const OnlineStatus& s) {
    if (!s.system) return false;
    return replace(modem_, ModemTroubleLines(s.system->troubleFlags()));
}

bool TroubleLists::UpdateModuleTroubles(const OnlineStatus& s) {
    if (!s.modules) return false;
    return replace(modules_, ModuleTroubleLines(*s.modules));
}

void TroubleLists::Reset() {
    panel_.reset();
    modem_.reset();
    modules_.reset();
}

// The empty list is static because a reference to it is returned and must outlive the call.
const TroubleList& TroubleLists::shown(const std::optional<TroubleList>& l) {
    static const TroubleList none;
    return l ? *l : none;
}

} // namespace kyr
