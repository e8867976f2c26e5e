#pragma once
// The alarm list of the online page and the logic processor's script-error line, and the
// change detection that decides which event of a poll is announced: a pop-up, a beep or
// a memo line comes once per change of what the panel reports, not on every poll.
#include <array>
#include <cstdint>
#include <functional>
#include <optional>

#include <QString>

#include "image/rgb.h"
#include "protocol/online_status.h"
#include "protocol/online_texts.h"

namespace kyr {

namespace AlarmColour {
constexpr Rgb DarkRed{139, 0, 0};    // input alarms and script errors
constexpr Rgb Orange{255, 165, 0};   // input tamper
constexpr Rgb Tomato{255, 99, 71};   // module alarms and wrong codes
}

// The alarm word of SystemStatus: 255 adds nothing; else byte 0 the code, byte 2 the zone.
constexpr uint32_t NoAlarmWord = 255;

enum class AlarmKind { InputAlarm, InputTamper, ModuleAlarm, WrongCodes };
struct AlarmCodeRange {
    int first, last;   // codes, both included
    AlarmKind kind;
    Rgb colour;
};
// In the order they are tried; code 200 comes before the module range it lies in.
extern const std::array<AlarmCodeRange, 4> AlarmCodeRanges;

struct AlarmEntry {
    AlarmKind kind = AlarmKind::InputAlarm;
    int code = 0;     // byte 0 of the word
    int zone = 0;     // 0-based
    int number = 0;   // input (0-63) for input alarms and tamper, module alarm number for module alarms
    Rgb colour;
    bool operator==(const AlarmEntry&) const = default;
};
// Nothing for the word 255.
std::optional<AlarmEntry> DecodeAlarmWord(uint32_t word);

// The module model names of module alarms (45 entries; not the slot order of the table).
constexpr int ModuleModelCount = 45;
QString ModuleModelName(int entry);   // empty outside 0-44
// m 0-44: the model has no link; 45-89: its tamper is open; any other number is shown as it is.
QString ModuleAlarmText(int m);

struct AlarmPanelLine {
    QString text;
    Rgb colour;
    bool operator==(const AlarmPanelLine&) const = default;
};
// The line of an alarm: `time` as "hh:mm:ss", `inputName` gives the name of input 0-63.
AlarmPanelLine AlarmLine(const AlarmEntry& entry, const QString& time, const std::function<QString(int)>& inputName);

// The names of the logic script's error types (0-18); "?" for any other type.
constexpr int ScriptErrorTypeCount = 19;
QString ScriptErrorTypeName(int type);

// The announcement of a script error: two lines of the alarm list (both dark red), the
// pop-up (the first line) and the logic pages' label (both lines joined by a blank).
struct ScriptErrorLines {
    QString text;   // "Błąd skryptu, typ: syntax error"
    QString line;   // "Linia: 12"
    QString label() const { return text + QLatin1Char(' ') + line; }
};
ScriptErrorLines ScriptErrorAnnouncement(const LogicState& logic);

// Memos of the online page (alarm list, network monitor, NFC cards) hold at most this many
// lines; the oldest go first.
constexpr int OnlineMemoLineLimit = 4000;

// What a poll announces compared with the one before it.
struct OnlineEvents {
    std::optional<AlarmEntry> alarm;          // a new alarm word
    bool scriptError = false;                 // the logic script has just stopped on an error
    std::optional<NfcTagEvent> nfcTag;        // a new tag event (byte 169)
    std::optional<int> keyfobEvent;           // a new keyfob receiver event code (not 0)
    std::optional<NfcCardRecord> nfcCard;     // a new card read (identifier not 0)
    bool any() const { return alarm || scriptError || nfcTag || keyfobEvent || nfcCard; }
};
// `previous` null: the first poll of a connection (every event it carries is new).
// `announceScriptErrorAgain`: a settings read happened since `previous`, so a script error
// still present is announced again.
OnlineEvents DetectOnlineEvents(const OnlineStatus* previous, const OnlineStatus& current,
                                bool announceScriptErrorAgain = false);

} // namespace kyr
