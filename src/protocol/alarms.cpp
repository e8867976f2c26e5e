/*
 * Turns what a status poll carries into announcements: it compares a poll with the one before it,
 * decodes the alarm word through a range table, and renders alarms and script errors as text and
 * colour. DetectOnlineEvents decodes only a changed word; the resulting entry keeps kind, zone and
 * an index relative to its range, and AlarmLine makes a display line of it, going through
 * ModuleAlarmText for module alarms. Nothing here keeps state between calls, so the caller has to
 * hold on to the previous poll and pass it in.
 */
#include "protocol/alarms.h"

#include "image/texts.h"

namespace kyr {

namespace {


constexpr int ModuleAlarmFirst = 128;
constexpr int WrongCodesAlarm = 200;

const char* const ScriptErrorNames[ScriptErrorTypeCount] = {
    "syntax error",          "unbalanced parentheses", "no expression present", "equals sign expected",
    "not a variable",        "parameter error",        "semicolon expected",    "unbalanced braces",
    "function undefined",    "type specifier expected", "too many nested function calls", "return without call",
    "parentheses expected",  "while expected",         "closing quote expected", "not a string",
    "too many local variables", "quote expected",      "runtime",
};

} // namespace

// DecodeAlarmWord takes the first match, so the one-code range has to stand before 128-255; behind
// it, code 200 would decode as module alarm 72.
const std::array<AlarmCodeRange, 4> AlarmCodeRanges = {{
    {0, 63, AlarmKind::InputAlarm, AlarmColour::DarkRed},
    {64, 127, AlarmKind::InputTamper, AlarmColour::Orange},
    {WrongCodesAlarm, WrongCodesAlarm, AlarmKind::WrongCodes, AlarmColour::Tomato},
    {ModuleAlarmFirst, 255, AlarmKind::ModuleAlarm, AlarmColour::Tomato},
}};

// The word 0x00050042 gives code 66 and zone 5; 66 lies in 64-127, so the entry is input tamper
// number 2. The test for no alarm looks at the whole word: 0x000100FF passes it and becomes module
// alarm 127.
std::optional<AlarmEntry> DecodeAlarmWord(uint32_t word) {
    if (word == NoAlarmWord) return std::nullopt;
    AlarmEntry e;
    e.code = int(word & 0xFF);
    e.zone = int((word >> 16) & 0xFF);
    for (const AlarmCodeRange& r : AlarmCodeRanges) {
        if (e.code < r.first || e.code > r.last) continue;
        e.kind = r.kind;
        e.colour = r.colour;
        e.number = e.code - r.first;
        return e;
    }
    return std::nullopt;   // every byte value lies in a range; kept for the compiler
}

QString ModuleModelName(int m) {
    static const char* const names[ModuleModelCount] = {
        "QVD:1",   "QVD:2",   "QVD:3",   "QVD:4",   "RUV-NIMB", "RODERA",  "XK4",     "HUB PWL", "RIR8:1",
        "RIR8:2",  "RIR8:3",  "RIR8:4",  "RIR8:5",  "RIR8:6",   "DUZ8:1",  "DUZ8:2",  "DUZ8:3",  "DUZ8:4",
        "AIRS:1",  "AIRS:2",  "AIRS:3",  "AIRS:4",  "AIRS:5",   "AIRS:6",  "AIRS:7",  "AIRS:8",  "KM-LIGHT16-ZN:1",
        "KM-LIGHT16-ZN:2",    "RAZIV8:1", "RAZIV8:2", "RAZIV8:3", "RAZIV8:4", "KBZ:1", "KBZ:2",   "KBZ:3",
        "KBZ:4",   "QVD7:1",  "QVD7:2",  "QVD7:3",  "QVD7:4",   "RUv-Oru", "Dust-sensor", "DPX1U", "",
        "",
    };
    // Entries 43 and 44 are in range but hold empty strings, so an empty result does not by itself
    // mean a bad index.
    if (m < 0 || m >= ModuleModelCount) return QString();
    return QString::fromLatin1(names[m]);
}

QString ModuleAlarmText(int m) {
    const QStringList number{QString::number(m)};
    // The range test comes before the modulo, which would otherwise fold 90 back onto entry 0.
    // With m = 50 the entry is 5, RODERA, and since 50 is not below 45 the tamper text is used.
    if (m < 0 || m >= 2 * ModuleModelCount) return FillPlaceholders(TrId("MSG_alarm_module_unknown"), number);
    const int entry = m % ModuleModelCount;
    QString name = ModuleModelName(entry);
    // Two entries have no model name: the number says which module it was.
    if (name.isEmpty()) name = FillPlaceholders(TrId("MSG_alarm_module_number"), {QString::number(entry)});
    if (m < ModuleModelCount) return name + QLatin1Char(' ') + TrId("MSG_alarm_module_no_link");
    return FillPlaceholders(TrId("MSG_alarm_module_tamper"), {name});
}

AlarmPanelLine AlarmLine(const AlarmEntry& e, const QString& time, const std::function<QString(int)>& inputName) {
    const QString gap = QStringLiteral("  ");
    // An unset inputName is allowed: calling an empty std::function would throw, so the name is
    // left out instead.
    auto name = [&](int input) { return inputName && input >= 0 && input < 64 ? inputName(input) : QString(); };
    switch (e.kind) {
    case AlarmKind::InputAlarm:
        // Input and zone are stored from 0 and filled in from 1: number 2 in zone 5 gives 3 and 6.
        return {time + gap + TrId("MSG_alarm_input") + name(e.number) + gap +
                    FillPlaceholders(QStringLiteral("l:%i s:%i"), {QString::number(e.number + 1), QString::number(e.zone + 1)}),
                e.colour};
    case AlarmKind::InputTamper:
        return {time + gap + TrId("MSG_alarm_input_tamper") + name(e.number) + gap +
                    FillPlaceholders(QStringLiteral(" s:%i"), {QString::number(e.zone + 1)}),
                e.colour};
    case AlarmKind::WrongCodes: return {time + gap + TrId("MSG_alarm_wrong_codes"), e.colour};
    case AlarmKind::ModuleAlarm: return {time + gap + ModuleAlarmText(e.number), e.colour};
    }
    return {};
}

QString ScriptErrorTypeName(int type) {
    if (type < 0 || type >= ScriptErrorTypeCount) return QStringLiteral("?");
    return QString::fromLatin1(ScriptErrorNames[type]);
}

ScriptErrorLines ScriptErrorAnnouncement(const LogicState& logic) {
    return {TrId("MSG_script_error_type") + ScriptErrorTypeName(logic.errorType()),
            FillPlaceholders(TrId("MSG_script_error_line"), {QString::number(logic.errorLine())})};
}

OnlineEvents DetectOnlineEvents(const OnlineStatus* previous, const OnlineStatus& current, bool announceScriptErrorAgain) {
    OnlineEvents ev;
    const OnlineStatus* p = previous;

    if (current.system) {
        const uint32_t word = current.system->alarmWord();
        // Whole words are compared, so the same code in another zone counts as new. A change to
        // 255 announces nothing, but once that poll is passed as previous, the same alarm coming
        // back is announced again.
        const bool same = p && p->system && p->system->alarmWord() == word;
        if (!same) ev.alarm = DecodeAlarmWord(word);

        const uint8_t tag = current.system->nfcTagEvent();
        const bool sameTag = p && p->system && p->system->nfcTagEvent() == tag;
        const NfcTagEvent decoded = DecodeNfcTagEvent(tag);
        if (!sameTag && decoded.kind != NfcTagEvent::Kind::None) ev.nfcTag = decoded;
    }

    if (current.logic && current.logic->stoppedOnError()) {
        // A script that stays stopped is not announced a second time unless the caller sets the
        // flag; without a previous poll it counts as newly stopped.
        const bool wasStopped = p && p->logic && p->logic->stoppedOnError();
        ev.scriptError = !wasStopped || announceScriptErrorAgain;
    }

    if (current.keyfob && current.ModulePresent(ModuleSlot::KeyfobReceiver)) {
        const int code = current.keyfob->eventCode();
        // Presence is required in both polls: a code already there while the receiver was absent
        // still counts as new once the receiver appears.
        const bool same = p && p->keyfob && p->ModulePresent(ModuleSlot::KeyfobReceiver) && p->keyfob->eventCode() == code;
        if (code != 0 && !same) ev.keyfobEvent = code;
    }

    if (current.auxiliary) {
        const NfcCardRecord card = current.auxiliary->nfcCard();
        const bool same = p && p->auxiliary && p->auxiliary->nfcCard() == card;
        if (card.cardId() != 0 && !same) ev.nfcCard = card;
    }
    return ev;
}

} // namespace kyr
