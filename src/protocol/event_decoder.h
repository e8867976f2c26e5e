#pragma once
// Turns event records into the rows of the event list: number, date and time, the
// event's name, its source and details, in the active language.
//
// The names come from EventCodeTable (134 codes, 1 to 142), built anew for every list
// from the texts of one language. Translated texts that take numbers go through a
// checked formatter: a translation whose placeholders do not match what the event
// supplies is replaced by the built-in text, so panel data never meets a stray "%s".
#include <array>
#include <cstdint>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <QString>

#include "image/texts.h"
#include "protocol/event_log.h"

namespace kyr {

class ModuleNames;
class TextTable;

constexpr int EventCodeCount = 134;

enum class EventNameKind : uint8_t {
    Text,          // the identifier's text in the active language
    TextOrPolish,  // the same, Polish when the active language has none
    Fixed,         // the same Polish text in every language
    OwnName,       // the record carries its name
};

struct EventCodeEntry {
    uint8_t code;
    const char* id;     // identifier, or the fixed text for EventNameKind::Fixed
    EventNameKind kind;
};

// The 134 entries in code order.
const std::array<EventCodeEntry, EventCodeCount>& EventCodeTable();

// One argument of a checked format.
enum class FormatArg : uint8_t { Int, Float };

// The printf-style placeholders of `text` (%i %d %u, %f %e %g with flags, width and
// precision; %% a percent sign) match `args` in number and kind.
bool FormatMatches(const QString& text, std::initializer_list<FormatArg> args);
// `text` formatted with integer / floating arguments; `text` must match (else empty).
QString FormatChecked(const QString& text, std::initializer_list<long long> ints);
QString FormatChecked(const QString& text, double value);

// The texts of one language the decoder uses, resolved once per list.
class EventTexts {
public:
    // From `table` in `language`. An identifier the language does not list at all takes
    // the Polish text (a language without a translation of the list still shows names);
    // one listed as empty stays empty.
    static EventTexts Load(const TextTable& table, Language language);

    Language language() const { return language_; }
    // The text of an identifier as the decoder uses it (empty when unknown).
    const QString& text(std::string_view id) const;
    // The name of an event code; `known` false when the code has no entry.
    const QString& name(int code, bool& known) const;
    // The built-in text of a formatted identifier in `language`.
    static QString BuiltInFormat(std::string_view id, Language language);

private:
    Language language_ = Language::Polish;
    std::unordered_map<std::string_view, QString> texts_;
    std::array<QString, 256> names_;
    std::array<bool, 256> known_{};
};

// The five cells of one list row; `fromPanel` marks cells that begin with a text the
// panel sent (the CSV export keeps a spreadsheet from reading them as formulas).
struct EventRow {
    std::array<QString, 5> cells;
    std::array<bool, 5> fromPanel{};
};

// The date and time cell of a record.
QString EventDateText(const EventRecord& r, const EventTexts& texts);
// Row `index` (0-based) of the list for `r`: entirely empty when the code has no entry.
EventRow DecodeEvent(const EventRecord& r, int index, const EventTexts& texts, const ModuleNames& modules);
// Every record the buffer's count covers, bounded to the buffer.
std::vector<EventRow> DecodeEventLog(const EventBuffer& buffer, const EventTexts& texts, const ModuleNames& modules);

// The five column captions of the list in the active language of `texts`.
std::array<QString, 5> EventColumnCaptions(const EventTexts& texts);

} // namespace kyr
