/*
 * Turns raw event records into display rows in two stages. EventTexts::Load first resolves every
 * text for one language and swaps number formats that do not fit their arguments for built-in
 * ones. DecodeEventLog then walks the buffer, and for each record DecodeEvent looks up the code's
 * name and runs a short-lived Decoder that fills the source and details cells from the parameters.
 * Numbers reach snprintf through a small parser that passes on nothing but verified ASCII
 * directives, so a text that does not match its arguments yields an empty string. The EventTexts
 * object must be loaded before any decoding; decoding itself changes no shared state.
 */
#include "protocol/event_decoder.h"

#include <cmath>
#include <clocale>
#include <cstdio>

#include "image/module_records.h"
#include "protocol/alarms.h"

namespace kyr {

namespace {

using K = EventNameKind;

// Load uses the code as an array index, so codes must be unique. The array size is fixed by
// EventCodeCount: with too few entries the rest would be zero-filled, and Load would then mark
// code 0 as known.
constexpr std::array<EventCodeEntry, EventCodeCount> CodeTable{{
    {1, "IDS_9", K::Text},       {2, "IDS_10", K::Text},      {3, "IDS_11", K::Text},      {4, "IDS_12", K::Text},
    {5, "IDS_42", K::Text},      {6, "IDS_534a", K::Text},    {7, "IDS_43", K::Text},      {8, "IDS_44", K::Text},
    {9, "IDS_45", K::Text},      {10, "IDS_523A", K::Text},   {11, "IDS_209", K::Text},    {12, "IDS_210", K::Text},
    {13, "IDS_1", K::Text},      {14, "IDS_48", K::Text},     {15, "IDS_49", K::Text},     {16, "IDS_167", K::Text},
    {17, "IDS_171", K::Text},    {18, "IDS_50", K::Text},     {19, "IDS_51", K::Text},     {20, "IDS_13", K::Text},
    {21, "IDS_14", K::Text},     {22, "IDS_15", K::Text},     {23, "IDS_16", K::Text},     {24, "IDS_17", K::Text},
    {25, "IDS_52", K::Text},     {26, "IDS_20", K::Text},     {27, "IDS_21", K::Text},     {28, "IDS_819", K::Text},
    {29, "IDS_176", K::Text},    {30, "IDS_53", K::Text},     {31, "IDS_25", K::Text},     {32, "IDS_26", K::Text},
    {33, "IDS_27", K::Text},     {34, "IDS_28", K::Text},     {35, "IDS_54", K::Text},     {36, "IDS_55", K::Text},
    {37, "IDS_56", K::Text},     {38, "IDS_58", K::Text},     {39, "IDS_47", K::Text},     {40, "IDS_195", K::Text},
    {41, "IDS_59", K::Text},     {42, "IDS_60", K::Text},     {43, "IDS_22", K::Text},     {44, "IDS_23", K::Text},
    {45, "IDS_30", K::Text},     {46, "IDS_211", K::Text},    {47, "IDS_31", K::Text},     {48, "IDS_32", K::Text},
    {49, "IDS_904", K::Text},    {50, "IDS_905", K::Text},    {51, "IDS_489", K::Text},
    // Its identifier in the panel's tables holds the partition format; the event gets a
    // name of its own.
    {52, "EVT_code_52", K::Text},
    {53, "IDS_143", K::Text},    {54, "IDS_162", K::Text},    {55, "IDS_61", K::Text},     {56, "IDS_24", K::Text},
    {58, "IDS_39", K::Text},     {59, "IDS_29", K::Text},     {60, "IDS_33", K::Text},     {61, "IDS_118", K::Text},
    {62, "IDS_119", K::Text},    {64, "IDS_208", K::Text},    {65, "IDS_120", K::Text},    {66, "IDS_18", K::Text},
    {67, "IDS_199", K::Text},    {68, "IDS_200", K::Text},    {69, "IDS_204", K::Text},    {70, "IDS_9095", K::Text},
    {71, "IDS_131", K::Text},    {72, "IDS_166", K::Text},    {73, "IDS_192", K::Text},    {74, "IDS_46", K::Text},
    {75, "IDS_41", K::Text},     {76, "IDS_62", K::Text},     {77, "IDS_63", K::Text},     {78, "IDS_280", K::Text},
    {79, "IDS_311", K::Text},    {80, "IDS_163", K::Text},    {81, "IDS_312", K::Text},    {82, "IDS_317", K::Text},
    {83, "IDS_320", K::Text},    {84, "IDS_321", K::Text},    {85, "IDS_228", K::Text},    {86, "IDS_322", K::Text},
    {87, "IDS_907", K::Text},    {89, "IDS_906", K::Text},    {91, "IDS_908", K::Text},    {92, "IDS_909", K::Text},
    {93, "IDS_337", K::Text},    {94, "IDS_338", K::Text},    {95, "IDS_339", K::Text},    {96, "IDS_340", K::Text},
    {97, "IDS_324", K::Text},    {98, "IDS_820", K::Text},    {99, "IDS_821", K::Text},    {100, "IDS_822", K::Text},
    {101, "IDS_326", K::Text},   {102, "IDS_327", K::Text},   {103, "IDS_333", K::Text},   {104, "IDS_334", K::Text},
    {105, "IDS_335", K::Text},   {106, "IDS_349", K::Text},   {107, "IDS_246", K::TextOrPolish},
    {108, "IDS_351", K::Text},   {109, "IDS_356", K::Text},   {110, "IDS_361", K::Text},   {111, "IDS_364", K::Text},
    {112, "IDS_365", K::Text},   {113, "IDS_369", K::Text},   {114, "IDS_370", K::Text},   {115, "IDS_379", K::Text},
    {116, "IDS_380", K::Text},   {117, "IDS_383", K::Text},   {118, "", K::OwnName},
    {119, "IDS_132", K::TextOrPolish}, {120, "IDS_138", K::TextOrPolish}, {121, "IDS_153", K::TextOrPolish},
    {122, "IDS_248", K::TextOrPolish}, {125, "IDS_250", K::TextOrPolish}, {126, "IDS_252", K::TextOrPolish},
    {127, "IDS_254", K::TextOrPolish}, {128, "IDS_258", K::TextOrPolish}, {129, "IDS_259", K::TextOrPolish},
    {130, "IDS_251", K::TextOrPolish},
    {132, "Poziom CO2 Hi(a)", K::Fixed},  {133, "Poziom CO2 Lo(a)", K::Fixed},  {134, "Poziom CO2 Hi(b)", K::Fixed},
    {135, "Poziom CO2 Lo(b)", K::Fixed},  {136, "Poziom CO2", K::Fixed},
    {138, "Poziom TVOC Hi(a)", K::Fixed}, {139, "Poziom TVOC Lo(a)", K::Fixed}, {140, "Poziom TVOC Hi(b)", K::Fixed},
    {141, "Poziom TVOC Lo(b)", K::Fixed}, {142, "Poziom TVOC", K::Fixed},
}};

// Texts of sources and details. The two marked take Polish when the active language has
// none, like the names of codes 119-122.
struct TextUse {
    // Must point to storage that lives as long as the program: EventTexts keeps it as a
    // string_view key without copying the characters.
    const char* id;
    bool orPolish;
};
// An identifier the decoder asks for has to be listed here, otherwise EventTexts::text returns an
// empty string for it. Those that take numbers are listed here as well as in Formats, since this
// pass fetches the translation that the Formats pass then checks.
constexpr TextUse DetailTexts[] = {
    {"IDS_388", false},  {"IDS_58", false},   {"IDS_66", false},   {"IDS_67", false},   {"IDS_390a", false},
    {"IDS_392", false},  {"IDS_230", false},  {"IDS_342", false},  {"IDS_347", false},  {"IDS_405", false},
    {"IDS_399", false},  {"IDS_437", false},  {"IDS_400", false},  {"IDS_401", false},  {"IDS_238", false},
    {"IDS_72", false},   {"IDS_402", false},  {"IDS_403", false},  {"IDS_404", false},  {"IDS_409", false},
    {"IDS_76", false},   {"IDS_273", false},  {"IDS_77", false},   {"IDS_78", false},   {"IDS_79", false},
    {"IDS_82", false},   {"IDS_410", false},  {"IDS_411", false},  {"IDS_426", false},  {"IDS_427", false},
    {"IDS_428", false},  {"IDS_429", false},  {"IDS_83", false},   {"IDS_84", false},   {"IDS_85", false},
    {"IDS_86", false},   {"IDS_430", false},  {"IDS_87", false},   {"IDS_88", false},   {"IDS_9090", false},
    {"IDS_9091", false}, {"IDS_464a", false}, {"IDS_103", false},  {"IDS_102", false},  {"IDS_431", false},
    {"IDS_432", false},  {"IDS_433", false},  {"IDS_434", false},  {"IDS_901", false},  {"IDS_902", false},
    {"IDS_264", false},  {"IDS_435", false},  {"IDS_436", false},  {"IDS_265", false},  {"IDS_54", false},
    {"IDS_186", false},  {"IDS_823", false},  {"IDS_824", false},  {"IDS_438", false},  {"IDS_99", false},
    {"IDS_268", true},   {"IDS_270", true},   {"IDS_272", false},  {"IDS_274", false},  {"IDS_275", false},
    {"EVT_test_result_4", false}, {"EVT_test_result_5", false}, {"EVT_module_number", false},
    {"EVT_col_id", false}, {"EVT_col_date", false}, {"EVT_col_event", false}, {"EVT_col_source", false},
    {"EVT_col_details", false},
};

// Texts that take numbers, with what they take and their built-in Polish and English.
struct FormatUse {
    const char* id;
    // Either 1 or 2; Load checks any value other than 1 as two integers.
    int ints;
    const char* polish;
    const char* english;
};
// The integer count must agree with the number of arguments Decoder::F passes for the identifier.
// In "% i" the space is a printf flag that puts a blank before a non-negative number, so 5 gives
// "output number: 5".
constexpr FormatUse Formats[] = {
    {"IDS_390a", 1, "strefa:%i ", "partition:%i "},
    {"IDS_392", 2, "nr:%i strefa:%i ", "nr:%i partition:%i "},
    {"IDS_399", 2, "timer:%i strefa:%i ", "timer:%i partition:%i "},
    {"IDS_409", 1, "wyjście nr:%i", "output number:% i"},
    {"IDS_430", 1, "poziom %i dbm", "level %i dbm"},
    {"IDS_431", 1, "czujnik %i", "sensor %i"},
    {"IDS_432", 1, "czujnik %i ", "sensor %i "},
    {"IDS_434", 1, "linia:%i", "line:%i"},
    {"IDS_274", 1, "użytkownik:%i", "user:%i"},
    {"IDS_275", 1, "%i [dbm]", ""},
    {"EVT_module_number", 1, "moduł %i", "module %i"},
};

// Indexed directly by the second parameter. Entry 0 just keeps the numbering aligned, as decode
// looks up 1 to 4.
const char* const LineCauseNames[5] = {"", "zwarcie linii do GND", "przerwa", "zwarcie linii do +12V",
                                       "R linii poza zakresem"};

// ---- the checked formatter ----------------------------------------------------------------

struct FormatPart {
    QString literal;     // text before the placeholder (or the whole tail)
    QByteArray directive;     // "%" flags width precision conversion; empty for the tail
    char conversion = 0;
};

// These two lists define every conversion the formatter accepts; anything else, such as 's' or a
// length modifier 'l', makes parseFormat fail.
bool isIntConversion(char c) { return c == 'd' || c == 'i' || c == 'u'; }
bool isFloatConversion(char c) { return c == 'f' || c == 'F' || c == 'e' || c == 'E' || c == 'g' || c == 'G'; }

// Splits a format into literal runs and placeholders. False for anything the checked
// formatter does not take: unknown conversions, length modifiers, '*', a lone '%',
// widths or precisions of more than two digits.
bool parseFormat(const QString& text, std::vector<FormatPart>& parts) {
    parts.clear();
    FormatPart current;
    for (qsizetype k = 0; k < text.size(); ++k) {
        const QChar c = text[k];
        if (c != u'%') {
            current.literal += c;
            continue;
        }
        // Handled before any directive is started, so "%%" becomes one literal percent sign and
        // does not count as a placeholder.
        if (k + 1 < text.size() && text[k + 1] == u'%') {
            current.literal += u'%';
            ++k;
            continue;
        }
        QByteArray directive("%");
        qsizetype j = k + 1;
        while (j < text.size() && QStringView(u"-+ 0#").contains(text[j])) directive += char(text[j++].unicode());
        int digits = 0;
        // isDigit also accepts digits of other scripts; the test against 128 keeps the directive
        // plain ASCII for snprintf.
        while (j < text.size() && text[j].isDigit() && text[j].unicode() < 128) {
            directive += char(text[j++].unicode());
            // Fails on the third digit: "%12i" passes, "%100i" does not. The precision gets a
            // fresh count below.
            if (++digits > 2) return false;
        }
        if (j < text.size() && text[j] == u'.') {
            directive += '.';
            ++j;
            digits = 0;
            while (j < text.size() && text[j].isDigit() && text[j].unicode() < 128) {
                directive += char(text[j++].unicode());
                if (++digits > 2) return false;
            }
        }
        // Catches a text that ends inside a placeholder, and rejects a non-ASCII character before
        // it is narrowed to char, where it could turn into a valid conversion letter.
        if (j >= text.size() || text[j].unicode() >= 128) return false;
        const char conversion = char(text[j].unicode());
        if (!isIntConversion(conversion) && !isFloatConversion(conversion)) return false;
        directive += conversion;
        current.directive = directive;
        current.conversion = conversion;
        parts.push_back(current);
        current = FormatPart();
        // Leaves k on the conversion letter; the loop's own increment steps past it.
        k = j;
    }
    // The tail is pushed even when empty, so n placeholders give n + 1 parts. "timer:%i
    // partition:%i " gives three: two with a directive and a last one holding the closing space.
    // The callers' size checks depend on this.
    parts.push_back(current);
    return true;
}

// The list shows numbers with a decimal point whatever the C library's locale says.
QString withDecimalPoint(const char* text) {
    QString out = QString::fromLatin1(text);
    // snprintf writes the decimal point of the current C locale, for example a comma, and this
    // replaces it. The first test skips the work when the locale already uses ".".
    const char* point = std::localeconv()->decimal_point;
    if (point && point[0] && !(point[0] == '.' && point[1] == 0)) out.replace(QString::fromLatin1(point), QStringLiteral("."));
    return out;
}

// The argument is a long long, so "ll" has to go in before the conversion letter: "%05i" becomes
// "%05lli". The parser refuses length modifiers in the text, so there cannot be one there already.
QString formatOne(const FormatPart& p, long long value) {
    char out[64];
    QByteArray directive = p.directive;
    directive.insert(directive.size() - 1, "ll");
    // An unsigned conversion is cut to 32 bits first, so -1 prints as 4294967295 and not as a
    // 64-bit number.
    if (p.conversion == 'u') std::snprintf(out, sizeof out, directive.constData(), static_cast<unsigned long long>(uint32_t(value)));
    else std::snprintf(out, sizeof out, directive.constData(), value);
    return QString::fromLatin1(out);
}

QString formatOne(const FormatPart& p, double value) {
    // Large enough for the longest accepted case: the greatest double has 309 digits before the
    // point, and a precision is at most 99, which with sign and point stays below 512.
    char out[512];
    std::snprintf(out, sizeof out, p.directive.constData(), value);
    return withDecimalPoint(out);
}

} // namespace

const std::array<EventCodeEntry, EventCodeCount>& EventCodeTable() { return CodeTable; }

bool FormatMatches(const QString& text, std::initializer_list<FormatArg> args) {
    std::vector<FormatPart> parts;
    // One part more than arguments is expected because of the tail. "%i %i" checked against a
    // single Int has three parts instead of two and fails.
    if (!parseFormat(text, parts) || parts.size() != args.size() + 1) return false;
    size_t k = 0;
    for (FormatArg a : args) {
        const char c = parts[k++].conversion;
        // Kinds are compared in order. The loop stops before the last part, which has no
        // conversion.
        if (a == FormatArg::Int ? !isIntConversion(c) : !isFloatConversion(c)) return false;
    }
    return true;
}

QString FormatChecked(const QString& text, std::initializer_list<long long> ints) {
    std::vector<FormatPart> parts;
    // The match is checked again here, so a text that did not come through Load, or an empty one,
    // gives an empty result and does not reach snprintf.
    if (!parseFormat(text, parts) || parts.size() != ints.size() + 1) return QString();
    QString out;
    size_t k = 0;
    for (long long v : ints) {
        const FormatPart& p = parts[k++];
        if (!isIntConversion(p.conversion)) return QString();
        // Literals are joined as QString and bypass snprintf, so letters outside ASCII survive.
        // "nr:%i partition:%i " with 4 and 2 becomes "nr:4 partition:2 ".
        out += p.literal;
        out += formatOne(p, v);
    }
    return out + parts.back().literal;
}

QString FormatChecked(const QString& text, double value) {
    std::vector<FormatPart> parts;
    // Takes exactly one floating placeholder: "%1.1f°C" with 21.54 gives "21.5°C", the degree sign
    // coming from the tail.
    if (!parseFormat(text, parts) || parts.size() != 2 || !isFloatConversion(parts[0].conversion)) return QString();
    return parts[0].literal + formatOne(parts[0], value) + parts[1].literal;
}

// ---- texts of one language ------------------------------------------------------------------

QString EventTexts::BuiltInFormat(std::string_view id, Language language) {
    // Every language other than English gets the Polish text. An identifier that is not in Formats
    // gives an empty string.
    for (const FormatUse& f : Formats)
        if (id == f.id) return QString::fromUtf8(language == Language::English ? f.english : f.polish);
    return QString();
}

EventTexts EventTexts::Load(const TextTable& table, Language language) {
    EventTexts t;
    t.language_ = language;
    const auto lookup = [&](const char* id, bool orPolish) {
        const QString key = QString::fromLatin1(id);
        QString text;
        const bool listed = table.find(key, language, text);
        // A missing entry falls back to Polish for every identifier; an entry that is present but
        // empty does so only with orPolish. If Polish has no entry either, the text stays as it
        // was.
        if ((!listed || (orPolish && text.isEmpty())) && language != Language::Polish) {
            QString polish;
            if (table.find(key, Language::Polish, polish)) text = polish;
        }
        return text;
    };
    // Must run before the Formats pass, which checks and corrects the texts stored here.
    for (const TextUse& u : DetailTexts) t.texts_[u.id] = lookup(u.id, u.orPolish);
    // A translation whose placeholders do not fit takes the built-in text.
    for (const FormatUse& f : Formats) {
        QString& text = t.texts_[f.id];
        const bool fits = f.ints == 1 ? FormatMatches(text, {FormatArg::Int})
                                      : FormatMatches(text, {FormatArg::Int, FormatArg::Int});
        // An empty text fails the check too but is kept, so a translation can blank out the
        // detail; FormatChecked then returns an empty string. A non-empty misfit such as "zone:%s"
        // is replaced.
        if (!text.isEmpty() && !fits) text = BuiltInFormat(f.id, language);
    }
    for (const EventCodeEntry& e : CodeTable) {
        t.known_[e.code] = true;
        switch (e.kind) {
        // For this kind the id field is the text itself, so there is no table lookup.
        case K::Fixed: t.names_[e.code] = QString::fromUtf8(e.id); break;
        // The code counts as known while its name stays empty; DecodeEvent takes the name from the
        // record.
        case K::OwnName: break;
        case K::Text: t.names_[e.code] = lookup(e.id, false); break;
        case K::TextOrPolish: t.names_[e.code] = lookup(e.id, true); break;
        }
    }
    return t;
}

const QString& EventTexts::text(std::string_view id) const {
    // Shared empty string, so that a reference can be returned for an unknown identifier.
    // References to found texts are valid as long as this object lives.
    static const QString none;
    const auto it = texts_.find(id);
    return it == texts_.end() ? none : it->second;
}

const QString& EventTexts::name(int code, bool& known) const {
    static const QString none;
    // The range test comes first because it guards the 256-entry arrays. Callers should look at
    // `known`, not at an empty name, since a known code can have an empty name as well.
    known = code >= 0 && code < 256 && known_[size_t(code)];
    return known ? names_[size_t(code)] : none;
}

// ---- decoding ---------------------------------------------------------------------------------

QString EventDateText(const EventRecord& r, const EventTexts& t) {
    // Tested before the year, so a record with the start mark shows this text whatever its date
    // fields hold.
    if (r.logStart == EventLogStartMark) return t.text("IDS_388");
    // Years 0 and 0xFF are shown as a text instead of a date. Other years count from 2000, so 24
    // prints as 2024; the remaining fields are printed without a range check.
    if (r.year == 0 || r.year == 0xFF) return t.text("IDS_58");
    return QString::asprintf("%04i.%02i.%02i %02i:%02i:%02i", r.year + 2000, r.month, r.day, r.hour, r.minute,
                             r.second);
}

namespace {

QString num(long long v) { return QString::number(v); }

// A measurement the panel could not take arrives as NaN (or infinity); printf would show "-nan".
QString measuredValue(const QString& format, float value) {
    return std::isfinite(value) ? FormatChecked(format, double(value)) : QStringLiteral("?");
}

// A measured value truncated toward zero, shown as an unsigned number; values that
// cannot be one (not a number, out of range) show "?" rather than what a bare cast
// would make of them.
QString truncatedValue(float value, long long& n) {
    const double t = std::trunc(double(value));
    // Must come before the cast below: converting a NaN or an out-of-range double to an integer is
    // undefined in C++. The limits span signed and unsigned 32-bit values together.
    if (!std::isfinite(t) || t < -2147483648.0 || t > 4294967295.0) {
        // -1 differs from every special number the callers test for (254, 255, 50000, 50001), so
        // they show "?" followed by the unit.
        n = -1;
        return QStringLiteral("?");
    }
    // 45.9 gives 45 and -5.7 gives -5; the callers compare this truncated number, not the float.
    n = static_cast<long long>(t);
    return num(n);
}

// Works on one record and is then discarded. It holds references, so record, texts and module
// names must outlive it. Cells that decode does not set stay empty.
struct Decoder {
    Decoder(const EventRecord& record, const EventTexts& texts, const ModuleNames& names)
        : r(record), t(texts), modules(names), p1(r.param1), p2(r.param2), p3(r.param3), p4(r.param4) {}

    const EventRecord& r;
    const EventTexts& t;
    const ModuleNames& modules;
    // Held as unsigned, so one upper-bound comparison is enough before using a parameter as an
    // index.
    unsigned p1, p2, p3, p4;
    QString source, details;
    // Set by arming where details begins with text from the record; DecodeEvent copies it into the
    // row for the CSV export.
    bool detailsFromPanel = false;

    const QString& T(std::string_view id) const { return t.text(id); }
    // The identifier must be one whose format takes exactly this many integers; otherwise the
    // result is empty.
    QString F(std::string_view id, long long a) const { return FormatChecked(T(id), {a}); }
    QString F(std::string_view id, long long a, long long b) const { return FormatChecked(T(id), {a, b}); }
    QString pick(unsigned v, std::initializer_list<const char*> ids) const {
        // A value beyond the list gives an empty string, so list positions are parameter values
        // and their order matters.
        return v < ids.size() ? T(*(ids.begin() + v)) : QString();
    }

    void arming() {
        const QString text = EventTextAt(r, EventTextOffset);
        // The parameter counts from 0 and the list from 1: p2 = 0 shows partition 1. The built-in
        // text ends in a blank, which separates it from what is appended after the switch.
        const QString partition = F("IDS_390a", p2 + 1);
        switch (p1) {
        case 0: source = T("IDS_67"); details = partition; break;
        // The argument order follows the placeholders: p4 = 3 and p2 = 1 give "nr:4 partition:2 ".
        case 1: source = T("IDS_66"); details = F("IDS_392", p4 + 1, p2 + 1); break;
        case 2: source = T("IDS_230"); break;
        case 3:
        case 4:
            source = T("IDS_342");
            // The record's text has to stay in front: CsvCell looks at the first character alone,
            // and the flag set below refers to it.
            details = text + u' ' + partition;
            detailsFromPanel = true;
            break;
        case 5: source = T("IDS_347"); details = partition; break;
        case 6: source = T("IDS_405"); details = F("IDS_399", p4 + 1, p2 + 1); break;
        case 7: source = T("IDS_437") + num(p4 + 1); details = partition; break;
        // These labels are written in the code and do not change with the language.
        case 8: source = QStringLiteral("logika/makro"); details = QStringLiteral("strefa:%1 ").arg(p2 + 1); break;
        case 10:
            source = QStringLiteral("Tag NFC");
            details = text + u' ' + QStringLiteral("strefa:%1 ").arg(p2 + 1);
            detailsFromPanel = true;
            break;
        default: break;
        }
        // Runs after the switch so that it adds to the details of every origin. For p1 = 2, which
        // sets none, this text is all that is shown. Code 4 gets no such ending.
        if (r.code == 3) details += p3 != 0 ? T("IDS_400") : T("IDS_401");
    }

    QString sensor() const { return F("IDS_432", p1 + 1); }

    void decode() {
        const unsigned code = r.code;
        // Codes that are in CodeTable but have no case here, such as 14, keep empty source and
        // details and show just their name and date.
        switch (code) {
        case 1: case 2: case 5: case 6: case 7: case 8: case 9: case 10: case 11: case 12: case 16: case 125:
            source = T("IDS_66") + u' ' + num(p1 + 1);
            // The bounds protect the array access and also leave details empty for cause 0.
            if (p2 >= 1 && p2 <= 4) details = QStringLiteral("przyczyna:") + QString::fromUtf8(LineCauseNames[p2]);
            break;
        case 15: case 17: case 18: case 19:
            source = T("IDS_66") + u' ' + num(p1 + 1);
            break;
        case 3: case 4: arming(); break;
        case 13:
            // Value 3 has a fixed label, so it is tested before pick, whose list covers 0 to 2.
            source = p1 == 3 ? QStringLiteral("aplikacja") : pick(p1, {"IDS_72", "IDS_403", "IDS_264"});
            break;
        case 20: case 21:
            source = pick(p1, {"IDS_238", "IDS_72", "IDS_402", "IDS_403", "IDS_404", "IDS_405"});
            details = F("IDS_409", p2 + 1);
            break;
        case 24: case 58: case 60: source = T("IDS_78") + u' ' + num(p1 + 1); break;
        case 26:
            source = pick(p1, {"IDS_83", "IDS_84", "IDS_85", "IDS_86", "EVT_test_result_4", "EVT_test_result_5"});
            break;
        case 27: source = p1 == 0 ? T("IDS_76") : p1 == 1 ? T("IDS_273") : T("IDS_77"); break;
        case 28: source = p1 == 1 ? T("IDS_901") : p1 == 0 ? T("IDS_902") : QString(); break;
        case 31: case 32: source = F("IDS_430", p1); break;
        case 35: source = p1 == 0 ? T("IDS_103") : T("IDS_102"); break;
        case 36: source = p1 == 1 ? T("IDS_823") : T("IDS_824"); break;
        case 37:
            // The list starts at value 1, hence the shift: p1 = 3 picks index 2, IDS_426. Values
            // outside 1 to 6 are shown as a number after IDS_82.
            source = p1 >= 1 && p1 <= 6 ? pick(p1 - 1, {"IDS_410", "IDS_411", "IDS_426", "IDS_427", "IDS_428", "IDS_429"})
                                        : T("IDS_82") + num(p1);
            break;
        case 38: source = p1 == 1 ? T("IDS_87") : T("IDS_88"); break;
        case 40: case 49: case 50: source = p1 == 1 ? T("IDS_186") : p1 == 0 ? T("IDS_102") : QString(); break;
        case 42: source = p1 == 1 ? T("IDS_438") : T("IDS_99"); break;
        case 45: source = QStringLiteral("id:") + num(p1); break;
        case 53: case 54: case 55: case 56: source = p1 == 0 ? T("IDS_902") : T("IDS_901"); break;
        case 62: source = T("IDS_464a") + num(p1); break;
        // 9 is a special value with its own text. Others count from 0, so p1 = 2 shows 3.
        case 64: case 66: case 67: case 68: case 69: source = p1 == 9 ? T("IDS_79") : T("IDS_78") + num(p1 + 1); break;
        case 65: case 109: case 110: case 111: case 112: source = T("IDS_78") + num(p1 + 1); break;
        case 76: case 77: case 78: case 79: source = p1 == 1 ? T("IDS_9090") : T("IDS_9091"); break;
        case 80:
            source = p1 == 0 ? T("IDS_103") : T("IDS_102");
            details = F("IDS_431", p2 + 1);
            break;
        case 81: case 82: case 83: case 84: case 85: case 86: {
            source = sensor();
            const float v = EventValue(r);
            // -999 is a finite marker that measuredValue would print as a temperature, so it is
            // tested first. A float holds it exactly, which makes the equality test reliable.
            details = v == -999.0f ? T("IDS_433") : measuredValue(QStringLiteral("%1.1f°C"), v);
            break;
        }
        // For these codes the measurement goes into the source cell and details stays empty.
        case 87: case 89: case 91: case 92: source = measuredValue(QStringLiteral("%.1f"), EventValue(r)); break;
        case 97: case 98: case 99: case 100:
            source = p1 == 1 ? T("IDS_435") : T("IDS_436");
            details = p2 == 1 ? T("IDS_265") : T("IDS_54");
            break;
        // Shown as it is, without the + 1 that arming applies to p4 after the same text.
        case 101: case 102: case 103: case 104: case 105: case 106: case 107: source = T("IDS_437") + num(p1); break;
        case 113: case 114: case 115: case 116:
            // Slots past the name table show their number.
            source = p1 < unsigned(ModuleNameCount) ? modules.at(int(p1)) : F("EVT_module_number", p1);
            break;
        case 117:
            // Bounds the index passed to ScriptErrorTypeName; for a type beyond the table both
            // cells show "?".
            if (p1 < unsigned(ScriptErrorTypeCount)) {
                source = F("IDS_434", p2);
                details = ScriptErrorTypeName(int(p1));
            } else {
                source = details = QStringLiteral("?");
            }
            break;
        case 119: {
            // Values 3 and 2 decide the source by themselves; for other values p2 counts, where 0
            // has its own text and any other number is shown without adding 1.
            if (p1 == 3) source = T("IDS_268");
            else if (p1 == 2) source = T("IDS_270");
            else if (p2 == 0) source = T("IDS_272");
            else source = F("IDS_274", p2);
            const uint32_t a = EventAddress(r);
            // The address is split into bytes, most significant first.
            details = QStringLiteral("IP:%1.%2.%3.%4").arg(a >> 24).arg((a >> 16) & 0xFF).arg((a >> 8) & 0xFF).arg(a & 0xFF);
            break;
        }
        // The byte is read as signed, so 176 is shown as -80.
        case 122: source = F("IDS_275", int8_t(r.param1)); break;
        case 126: case 127: case 128: case 129: case 130: {
            source = sensor();
            long long n = 0;
            const QString shown = truncatedValue(EventValue(r), n);
            // 254 and 255 are markers rather than percentages. The test is on the truncated
            // number, so 254.7 counts as a marker too.
            details = n == 254 || n == 255 ? T("IDS_433") : shown + u'%';
            break;
        }
        case 132: case 133: case 134: case 135: case 136:
        case 138: case 139: case 140: case 141: case 142: {
            source = sensor();
            long long n = 0;
            const QString shown = truncatedValue(EventValue(r), n);
            // The marker values 50000 and 50001 replace the measurement. Codes up to 136 are shown
            // in ppm, the later ones in ppb, so a new code in this group has to fit that split.
            details = n == 50000 || n == 50001 ? T("IDS_433") : shown + (code <= 136 ? QStringLiteral(" ppm") : QStringLiteral(" ppb"));
            break;
        }
        default: break;
        }
    }
};

} // namespace

EventRow DecodeEvent(const EventRecord& r, int index, const EventTexts& texts, const ModuleNames& modules) {
    EventRow row;
    bool known = false;
    const QString& name = texts.name(r.code, known);
    // An unknown code returns before the number and date are set, so all five cells are empty.
    if (!known) return row;
    Decoder d(r, texts, modules);
    // Has to run before source and details are copied into the row below.
    d.decode();
    row.cells[0] = QString::number(index + 1);
    row.cells[1] = EventDateText(r, texts);
    if (r.code == 118) {
        row.cells[2] = EventTextAt(r, EventNameOffset);
        // This name comes from the record, unlike the names in the table, so the CSV export must
        // treat it as panel text.
        row.fromPanel[2] = true;
    } else {
        row.cells[2] = name;
    }
    row.cells[3] = d.source;
    row.cells[4] = d.details;
    row.fromPanel[4] = d.detailsFromPanel;
    return row;
}

std::vector<EventRow> DecodeEventLog(const EventBuffer& buffer, const EventTexts& texts, const ModuleNames& modules) {
    const int n = buffer.usableCount();
    std::vector<EventRow> rows;
    rows.reserve(size_t(n));
    // Rows keep the buffer's order, and records with unknown codes still take a place. If the
    // second of three is unknown, the rows are numbered 1, blank, 3.
    for (int i = 0; i < n; ++i) rows.push_back(DecodeEvent(buffer.record(i), i, texts, modules));
    return rows;
}

std::array<QString, 5> EventColumnCaptions(const EventTexts& t) {
    // The order must match the cell indexes DecodeEvent fills, since EventCsv writes captions and
    // cells by position.
    return {t.text("EVT_col_id"), t.text("EVT_col_date"), t.text("EVT_col_event"), t.text("EVT_col_source"),
            t.text("EVT_col_details")};
}

} // namespace kyr
