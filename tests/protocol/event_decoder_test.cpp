// The event list's decoding: the name of every code in both languages, the known answers
// of dates, sources and details, the checked formatter, and the bounds of the list.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <set>

#include "image/bytes.h"
#include "image/module_records.h"
#include "image/texts.h"
#include "protocol/event_decoder.h"

using namespace kyr;

namespace {

// One expected row of the name check. The texts are compared byte for byte after UTF-8 decoding,
// so the spellings, double spaces and trailing spaces in the table below are part of the expected
// answer and must not be tidied.
struct NameCase {
    int code;
    const char* polish;
    const char* english;
};

// Every code that has a name, with its Polish and English name as the panel's tables
// give them. Codes 10 and 70 have no text of their own.
const NameCase Names[] = {
    {1, "Alarm z linii", "Alarm from line"},
    {2, "Koniec naruszenia linii nr.", "Line restore No."},
    {3, "Załączenie czuwania", "Arm on"},
    {4, "Wyłączenie czuwania /skasowanie alarmu", "Disarmed/cancel alarm"},
    {5, "Alarm z linii 24h", "24h line alarm"},
    {6, "Alarm z linii cichej", "Quiet zone alarm"},
    {7, "Naruszenie linii info", "Info line violation"},
    {8, "Alarm z linii licznikowej", "Counter line alarm"},
    {9, "Alarm po czasie na wejście", "Alarm after Entry time"},
    {10, "", ""},
    {11, "Naruszenie linii opóźnionej", "Delay line violation"},
    {12, "Naruszenie linii opóźnionej warunkowo", "Interior delayed line violation"},
    {13, "Zablokowanie wejść", "Blocking zones"},
    {14, "Odblokowanie wejść", "Unlocking zones"},
    {15, "Blokada linii po 3 alarmach", "Line lock after 3 alarms"},
    {16, "Sabotaż linii ", "Line tamper "},
    {17, "Koniec sabotażu linii", "Line tamper restore"},
    {18, "Awaria wejścia", "Zone failure"},
    {19, "Koniec awarii wejścia", "End of entry failure"},
    {20, "Zdalne załączenie wyjścia", "Remote output setting"},
    {21, "Zdalne wyłaczenie wyjścia", "Remote output disconnection"},
    {22, "Zdalne zapytanie o status systemu", "System status remote inquiry "},
    {23, "Reset zegara transmisji", "Transmission counter reset"},
    {24, "Zdalna zmiana numeru powiadomienia", "Remote notification number change"},
    {25, "Zdalna zmiana numeru email", "Remote change of the email number"},
    {26, "Test transmisji", "Transmission test"},
    {27, "Programowanie", "Programming"},
    {28, "Tryb serwisowy", "Service mode"},
    {29, "Zmiana konfiguracji poprzez SMS", "Config changed by SMS"},
    {30, "Zmiana kodu dostępu sms", "Change of the SMS access code"},
    {31, "Niski poziom sieci", "Low network level"},
    {32, "Poziom sieci ok", "Level Network ok"},
    {33, "Telefon nie zarejestrowany w sieci", "Phone is not registered on the network"},
    {34, "Telefon zarejestrowany w sieci", "Phone registered to network"},
    {35, "GPRS", "GPRS"},
    {36, "Zakłócenia sygnału GSM (Jamming)", "GSM signal interference (Jamming)"},
    {37, "Restart centrali", "Center restart"},
    {38, "Niustawiony czas", "Clock not set"},
    {39, "Zegar modułu", "Module clock"},
    {40, "Brak zasilania AC", "AC supply lost"},
    {41, "Akumulator rozładowany", "Battery discharged"},
    {42, "Akumulator", "Battery"},
    {43, "Niskie napięcie zasilania modułu <11V", "Low voltage power supply module <11V"},
    {44, "Napiecie zasilania poprawne", "Voltage supply correct"},
    {45, "Błąd sumy kontrolnej ustawień", "Checksum settings error"},
    {46, "Odtworzenie kopii zapasowej ustawień modułu", "Config backup restore"},
    {47, "Przeciążenie wyjścia OUT1", "OUT1 overload"},
    {48, "Wyjscie OUT1 ok", "OUT1 OK"},
    {49, "Obciążenie wyjścia O1", "O1 load"},
    {50, "Obciążenie wyjścia O2", "O2 load"},
    {51, "Przeciążenie wyjścia O2", "Overload O2 output"},
    {52, "Zdarzenie nr 52", "Event no. 52"},
    {53, "Przeciążenie wyjścia KBD", "KBD overload"},
    {54, "Przeciążenie wyjścia AUX", "AUX overload"},
    {55, "Zasilanie czujek temperatury", "Power for temperature detectors"},
    {56, "Awaria przetwornicy zasilajacej telefon", "DC/DC converter error"},
    {58, "Nieudane wysłanie SMS-a", "Failed to send  SMS"},
    {59, "Problem z wysłaniem 3 SMS-ów pod rząd", "Problem with sending SMS three in a row"},
    {60, "Nieudane połączenie głosowe", "Failed voice"},
    {61, "E-mail wysłany", "E-mail sent"},
    {62, "Błąd wysłania e-mail", "Error sending an e-mail"},
    {64, "Odebranie połączenia alarmowego", "Alarm call answered"},
    {65, "Zakończenie powiadomienia poprzez #", "End notification via #"},
    {66, "Połaczenie z zewnątrz", "Incoming call"},
    {67, "Połączenie przychodzące odebrane", "Incoming call answered"},
    {68, "Połączenie przychodzące odrzucone", "Incoming call cancelled"},
    {69, "Oddzwonienie zwrotne na numer", "Callback"},
    {70, "", ""},
    {71, "Utrata połaczenia z modemem", "Loss of connection with the modem"},
    {72, "Powrót połączenia z modemem", "Return connection to the modem"},
    {73, "Restart modemu", "Modem restart"},
    {74, "Brak/błąd karty SIM", "No SIM card/SIM card error"},
    {75, "Błąd kodu PIN", "PIN error"},
    {76, "Blokada wysyłania SMSów", "SMS sending blocked"},
    {77, "Blokada wysyłania awarii", "Failures sending blocked"},
    {78, "Blokada wysyłania E-mail", "Block sending E-mail"},
    {79, "Blokada dzwonienia", "Ring lock"},
    {80, "Połączenie czujnik temperatury", "Temperature sensor connected"},
    {81, "Przekroczenie progu temp. HiA", "Exceeding the HiA temp. threshold"},
    {82, "Przekroczenie progu temp. LoA", "Exceeding the LoA temp. threshold"},
    {83, "Przekroczenie progu temp. HiB", "Exceeding the HiB temp. threshold"},
    {84, "Przekroczenie progu temp. LoB", "Exceeding the LoB temp. threshold"},
    {85, "Temperatura", "Temperature"},
    {86, "Alarm gradientu", "Gradient alarm"},
    {87, "Wartość analogowa wysoka", "Analog value high"},
    {89, "Wartość analogowa niska", "Analog value low"},
    {91, "Alarm gradientu", "Gradient alarm"},
    {92, "Wartość analogowa", "Analog value"},
    {93, "Utworzenie kodu użytkownika", "New user"},
    {94, "Usuniecie użytkownika/użytkowników", "Deleting a user / users"},
    {95, "Zmiana kodu użytkownika", "Change user code"},
    {96, "Trzy błędne hasła", "Three incorrect password"},
    {97, "Nieudane połącznie z serwerem", "Failed connection to the server"},
    {98, "Nieudane wysłanie 3 pakietów", "3 pockets sending error"},
    {99, "Udane połączenie z serwerem", "Server connection established"},
    {100, "Utrata połączenia z serwerem", "Server connection failure"},
    {101, "Słaba bateria pilota", "Remote control poor battery"},
    {102, "Panik z pilota", "Panic from remote control"},
    {103, "Naciśnięcie pilota (A)", "Pressing the remote control (A)"},
    {104, "Naciśnięcie pilota (B)", "Pressing the remote control (B)"},
    {105, "Naciśnięcie pilota (C)", "Pressing the remote control (C)"},
    {106, "Naciśnięcie pilota (D)", "Pressing the remote control (D)"},
    {107, "Naciśnięcie pilota (E)", "Pressing remote control (E)"},
    {108, "Wyzwolenie przycisku domofonu", "Releasing the doorphone button"},
    {109, "Utrata połączenia z urządzeniem Nimb", "Loss of connection with Nimb device"},
    {110, "Powrót połączenia z urządzeniem Nimb", "Return connection with the Nimb device"},
    {111, "Słaba  bateria urządzenia Nimb", "Poor Nimb battery"},
    {112, "Bateria urządzenia Nimb ok", "Nimb battery ok"},
    {113, "Utrata połączenia z modułem", "Loss of connection with the module"},
    {114, "Powrót połączenia z modułem", "Return connection with the module"},
    {115, "Wyłacznik sabotażowy otwarty", "Tamper switch open"},
    {116, "Wyłacznik sabotażowy zamknięty", "Tamper switch closed"},
    {117, "Błąd skryptu LP", "LP script error"},
    {119, "Logowanie IP", "IP login"},
    {120, "3 błędne próby logowania", "3 incorrect login attempts"},
    {121, "Wylogowanie aplikacji mobilnej", "Logged out from  mobile application"},
    {122, "Zagłuszanie systemu Nimb", "Jamming of Nimb system"},
    {125, "Alarm z czujki dymu", "Alarm from smoke detector"},
    {126, "Wilgotność Hi(a)", "Humidity Hi(a)"},
    {127, "Wilgotność Lo(a)", "Humidity Lo(a)"},
    {128, "Wilgotność Hi(b)", "Humidity Hi(b)"},
    {129, "Wilgotność Lo(b)", "Humidity Lo(b)"},
    {130, "Wilgotność", "Humidity"},
    {132, "Poziom CO2 Hi(a)", "Poziom CO2 Hi(a)"},
    {133, "Poziom CO2 Lo(a)", "Poziom CO2 Lo(a)"},
    {134, "Poziom CO2 Hi(b)", "Poziom CO2 Hi(b)"},
    {135, "Poziom CO2 Lo(b)", "Poziom CO2 Lo(b)"},
    {136, "Poziom CO2", "Poziom CO2"},
    {138, "Poziom TVOC Hi(a)", "Poziom TVOC Hi(a)"},
    {139, "Poziom TVOC Lo(a)", "Poziom TVOC Lo(a)"},
    {140, "Poziom TVOC Hi(b)", "Poziom TVOC Hi(b)"},
    {141, "Poziom TVOC Lo(b)", "Poziom TVOC Lo(b)"},
    {142, "Poziom TVOC", "Poziom TVOC"},
};

// The texts as the program ships them.
struct Texts {
    // Has to be declared before any text set is made from it: the constructor fills it from the
    // data file under the source directory, and in() reads from it. A failed load is reported by a
    // non-fatal EXPECT, so the tests still run on and then fail on their texts as well.
    TextTable table;
    Texts() { EXPECT_TRUE(table.load(QStringLiteral(KYR_SOURCE_DIR "/data/lang_strings.sil"))); }
    // Builds a separate text set for one language on each call, so tests for different languages
    // share the loaded table but not a current language.
    EventTexts in(Language l) const { return EventTexts::Load(table, l); }
};

// The static local is built on the first call and reused afterwards, so the data file is read once
// per test process. Being built inside a function also means that a failed load is reported within
// the test that first needs the texts, not during static initialisation before the test framework
// is running.
const Texts& Shipped() {
    static Texts t;
    return t;
}

// Shared by all the tests like the texts. The names have to be filled by Build() before use, and
// the lambda ties that step to the one-time initialisation of the static, so a caller receives a
// built table.
const ModuleNames& Modules() {
    static ModuleNames names = [] {
        ModuleNames n;
        n.Build();
        return n;
    }();
    // Returned by reference to the static, which outlives the tests.
    return names;
}

// A record with a date, a code and parameters.
struct Rec {
    // The braces zero the whole record. Parameters that a case leaves out are therefore 0, and a
    // text copied in later ends in a zero byte as long as it stops short of the record's end.
    EventRecord r{};
    // Gives each record the same valid date, so a case that is not about dates shows 2023.05.07
    // 14:03:09. The year is kept as an offset from 2000, and the one-digit fields check the
    // padding with zeros.
    explicit Rec(int code) {
        r.year = 23;
        r.month = 5;
        r.day = 7;
        r.hour = 14;
        r.minute = 3;
        r.second = 9;
        // Narrowed to one byte, which is why the loop over unknown codes runs from 0 to 255: that
        // covers each value the field can hold.
        r.code = uint8_t(code);
    }
    // Writes all four parameters on each call, so a second call resets those it omits to 0. The
    // setters return the record itself, which lets a case be written as one chained expression.
    Rec& p(int p1, int p2 = 0, int p3 = 0, int p4 = 0) {
        r.param1 = uint8_t(p1);
        r.param2 = uint8_t(p2);
        r.param3 = uint8_t(p3);
        r.param4 = uint8_t(p4);
        return *this;
    }
    // Writes a float into the four bytes from offset 10, where the decoder looks for measured
    // values. It goes through the raw bytes because the record has no float member used here for
    // it.
    Rec& value(float v) {
        uint8_t* b = reinterpret_cast<uint8_t*>(&r);
        putF32(b + 10, v);
        return *this;
    }
    // Reaches bytes by their offset in the record. Offset 0 set to 0xFF marks the start of the log
    // and offset 1 is the year. It can also build a float by hand: 00, 00, C0, 7F at offsets 10 to
    // 13 is the little-endian form of 0x7FC00000, which is not a number.
    Rec& byte(int at, int v) {
        reinterpret_cast<uint8_t*>(&r)[at] = uint8_t(v);
        return *this;
    }
    // Copies the text without its terminating zero and relies on the zeroed record to end it.
    // There is no bounds check, so the offset plus the length in UTF-8 bytes, not in characters,
    // must stay within the record. The texts used here start at 9 for an event's own name and at
    // 12 for the name of a user or tag.
    Rec& text(int at, const char* utf8) {
        uint8_t* b = reinterpret_cast<uint8_t*>(&r);
        std::memcpy(b + at, utf8, std::strlen(utf8));
        return *this;
    }
};

// Decodes one record against the shipped texts. The index is zero-based while the first cell
// counts from 1, so the default index 0 gives "1". Tests that need other texts call DecodeEvent
// directly.
EventRow Decode(const Rec& rec, Language l = Language::Polish, int index = 0) {
    return DecodeEvent(rec.r, index, Shipped().in(l), Modules());
}

// The expected literals hold Polish letters, so they are decoded explicitly as UTF-8 before they
// are compared with a cell.
QString U(const char* s) { return QString::fromUtf8(s); }

} // namespace

// The set drops duplicates, so its size is the number of distinct codes. The range 1 to 142 has
// eight unused codes, from 57 to 137 in the list below, and 142 - 8 = 134. The values 0 and 143
// check the two ends.
TEST(EventCodes, TheTableHas134CodesFrom1To142WithoutGaps) {
    std::set<int> codes;
    for (const EventCodeEntry& e : EventCodeTable()) codes.insert(e.code);
    EXPECT_EQ(codes.size(), 134u);
    for (int missing : {0, 57, 63, 88, 90, 123, 124, 131, 137, 143}) EXPECT_EQ(codes.count(missing), 0u) << missing;
    EXPECT_EQ(*codes.begin(), 1);
    EXPECT_EQ(*codes.rbegin(), 142);
    // Ties the name list above to the decoder's table: 133 listed names and code 118 make 134. A
    // code added to the table without a name case makes this fail.
    EXPECT_EQ(std::size(Names) + 1, 134u);   // and code 118, named by its record
}

// Decodes each named code in both languages with all parameters 0. The number and date are checked
// too, because codes 10 and 70 have an empty name but must still fill those two cells, unlike a
// code with no entry.
TEST(EventCodes, EveryCodeIsNamedInPolishAndEnglish) {
    for (const NameCase& c : Names) {
        for (Language l : {Language::Polish, Language::English}) {
            const EventRow row = Decode(Rec(c.code), l);
            EXPECT_EQ(row.cells[2], U(l == Language::Polish ? c.polish : c.english)) << "code " << c.code;
            EXPECT_EQ(row.cells[0], QStringLiteral("1")) << "code " << c.code;
            EXPECT_EQ(row.cells[1], QStringLiteral("2023.05.07 14:03:09")) << "code " << c.code;
        }
    }
}

// The known codes are taken from the table itself and skipped, which leaves 256 - 134 = 122 codes
// to check.
TEST(EventCodes, CodesWithoutAnEntryLeaveTheWholeRowEmpty) {
    std::set<int> named;
    for (const EventCodeEntry& e : EventCodeTable()) named.insert(e.code);
    for (int code = 0; code < 256; ++code) {
        if (named.count(code)) continue;
        // The parameters are deliberately not zero, so a decoder that fell through to some source
        // or details text would show it. For these codes even the number and the date must stay
        // empty.
        const EventRow row = Decode(Rec(code).p(3, 1, 0, 2));
        for (const QString& cell : row.cells) EXPECT_TRUE(cell.isEmpty()) << "code " << code;
    }
}

// Covers both a name and a details text. In the second case the partition parameter 1 is shown as
// 2 and the mode parameter 0 as the Polish word for full arming.
TEST(EventCodes, ASlovakListShowsThePolishNames) {
    EXPECT_EQ(Decode(Rec(1), Language::Slovak).cells[2], U("Alarm z linii"));
    EXPECT_EQ(Decode(Rec(3).p(0, 1), Language::Slovak).cells[4], U("strefa:2 pełne"));
}

namespace {

// One known answer: a record, the language to decode it in, and the expected cells. The date and
// the name may be left unchecked, but the source and details are compared in every case, so ""
// there demands an empty cell.
struct Answer {
    // Also becomes the name of the generated test once its punctuation is replaced, so two cases
    // must still differ after that replacement.
    const char* what;
    // Held by value: the chained setters return a reference to a temporary, and the copy made here
    // keeps the record alive after the initialiser has ended.
    Rec rec;
    Language language;
    const char* date;      // nullptr: not checked
    const char* name;      // nullptr: not checked
    const char* source;
    const char* details;
};

// Short form that keeps each row of the table below on one line.
Rec R(int code) { return Rec(code); }
const Language PL = Language::Polish, EN = Language::English;

const Answer Answers[] = {
    {"start of the log", R(1).byte(0, 0xFF).p(4, 2), PL, "Początek zdarzeń", "Alarm z linii", "Linia numer: 5", "przyczyna:przerwa"},
    {"clock not set, year 0", R(1).byte(1, 0), PL, "Niustawiony czas", nullptr, "Linia numer: 1", ""},
    {"clock not set, year 255", R(1).byte(1, 255), EN, "Clock not set", nullptr, "Line number 1", ""},
    {"line alarm, cause 0", R(1).p(4, 0), PL, nullptr, nullptr, "Linia numer: 5", ""},
    {"line alarm, cause 5", R(1).p(4, 5), PL, nullptr, nullptr, "Linia numer: 5", ""},
    {"line cause stays Polish", R(16).p(0, 3), EN, nullptr, "Line tamper ", "Line number 1", "przyczyna:zwarcie linii do +12V"},
    {"smoke alarm", R(125).p(9, 1), PL, nullptr, "Alarm z czujki dymu", "Linia numer: 10", "przyczyna:zwarcie linii do GND"},
    {"line failure", R(18).p(63, 2), PL, nullptr, nullptr, "Linia numer: 64", ""},
    {"armed by user code", R(3).p(3, 1, 0).text(12, "Biuro"), PL, nullptr, "Załączenie czuwania", "kodem użytkownika", "Biuro strefa:2 pełne"},
    {"disarmed by user code", R(4).p(3, 1, 0).text(12, "Biuro"), PL, nullptr, nullptr, "kodem użytkownika", "Biuro strefa:2 "},
    {"armed at night by SMS", R(3).p(0, 3, 1), PL, nullptr, nullptr, "Zdalnie SMS-em", "strefa:4 nocne"},
    {"armed by line", R(3).p(1, 0, 0, 4), PL, nullptr, nullptr, "Linia numer:", "nr:5 strefa:1 pełne"},
    {"armed by DTMF", R(3).p(2, 0, 0), EN, nullptr, nullptr, "Remotely by DTMF", "full"},
    {"armed quickly", R(3).p(5, 1, 1), EN, nullptr, nullptr, "quick", "partition:2 night"},
    {"armed by timer", R(3).p(6, 0, 0, 4), PL, nullptr, nullptr, "timerem", "timer:5 strefa:1 pełne"},
    {"armed by remote control", R(3).p(7, 0, 0, 0), PL, nullptr, nullptr, "pilot 1", "strefa:1 pełne"},
    {"armed by logic", R(3).p(8, 1, 0), EN, nullptr, nullptr, "logika/makro", "strefa:2 full"},
    {"armed by NFC tag", R(3).p(10, 1, 1).text(12, "Tag"), PL, nullptr, nullptr, "Tag NFC", "Tag strefa:2 nocne"},
    {"arming kind 9", R(3).p(9, 1, 0), PL, nullptr, nullptr, "", "pełne"},
    {"disarming kind 11", R(4).p(11, 1, 0), PL, nullptr, nullptr, "", ""},
    {"blocking by app", R(13).p(3), PL, nullptr, nullptr, "aplikacja", ""},
    {"blocking kind 4", R(13).p(4), PL, nullptr, nullptr, "", ""},
    {"output by CLIP", R(20).p(0, 2), PL, nullptr, nullptr, " sygnałem CLIP", "wyjście nr:3"},
    {"output by timer, English", R(21).p(5, 39), EN, nullptr, nullptr, "by timer", "output number: 40"},
    {"output, unknown kind", R(20).p(6, 0), PL, nullptr, nullptr, "", "wyjście nr:1"},
    {"notification number", R(24).p(2), PL, nullptr, nullptr, "numer: 3", ""},
    {"transmission test, SMS sent", R(26).p(3), PL, nullptr, nullptr, "SMS wysłany", ""},
    {"transmission test, result 6", R(26).p(6), PL, nullptr, nullptr, "", ""},
    {"programming remotely", R(27).p(7), PL, nullptr, nullptr, "zdalne", ""},
    {"service mode begins", R(28).p(1), PL, nullptr, nullptr, "początek", ""},
    {"service mode, kind 2", R(28).p(2), PL, nullptr, nullptr, "", ""},
    {"network level", R(31).p(20), PL, nullptr, nullptr, "poziom 20 dbm", ""},
    {"network level, English", R(32).p(20), EN, nullptr, "Level Network ok", "level 20 dbm", ""},
    {"GPRS back", R(35).p(1), PL, nullptr, nullptr, "powrót", ""},
    {"jamming ends", R(36).p(0), PL, nullptr, nullptr, "koniec", ""},
    {"restart by watchdog", R(37).p(3), EN, nullptr, nullptr, "Watch dog reset(WDT CPU)", ""},
    {"restart, cause 0", R(37).p(0), PL, nullptr, nullptr, "Przyczyna:0", ""},
    {"restart, cause 7", R(37).p(7), PL, nullptr, nullptr, "Przyczyna:7", ""},
    {"clock lost", R(38).p(1), PL, nullptr, nullptr, "utrata czasu", ""},
    {"AC supply", R(40).p(1), PL, nullptr, nullptr, "Brak", ""},
    {"AC supply, kind 2", R(40).p(2), PL, nullptr, nullptr, "", ""},
    {"battery", R(42).p(1), PL, nullptr, nullptr, "niedoładowany/awaria", ""},
    {"checksum", R(45).p(7), PL, nullptr, nullptr, "id:7", ""},
    {"AUX overload ends", R(54).p(0), PL, nullptr, nullptr, "koniec", ""},
    {"e-mail error", R(62).p(5), PL, nullptr, nullptr, "kod błędu:5", ""},
    {"alarm call by PIR", R(64).p(9), PL, nullptr, nullptr, "PIR", ""},
    {"incoming call", R(66).p(2), PL, nullptr, nullptr, "numer:3", ""},
    {"Nimb link lost", R(109).p(4), PL, nullptr, nullptr, "numer:5", ""},
    {"SMS blocking on", R(76).p(1), PL, nullptr, nullptr, "włączona", ""},
    {"sensor connected", R(80).p(0, 2), PL, nullptr, nullptr, "utrata", "czujnik 3"},
    {"temperature, no sensor", R(85).p(0).value(-999.0f), PL, nullptr, nullptr, "czujnik 1 ", "brak czujnika"},
    {"temperature", R(85).p(1).value(21.46f), PL, nullptr, nullptr, "czujnik 2 ", "21.5°C"},
    {"temperature below zero", R(81).p(1).value(-5.04f), EN, nullptr, nullptr, "sensor 2 ", "-5.0°C"},
    {"analog value", R(87).value(3.26f), PL, nullptr, nullptr, "3.3", ""},
    {"temperature not measured", R(83).p(1).value(std::nanf("")), PL, nullptr, nullptr, "czujnik 2 ", "?"},
    {"temperature infinite", R(86).p(0).value(-INFINITY), EN, nullptr, nullptr, "sensor 1 ", "?"},
    {"analog value not measured", R(89).value(std::nanf("")), PL, nullptr, nullptr, "?", ""},
    {"gradient not measured", R(91).value(-std::nanf("")), EN, nullptr, nullptr, "?", ""},
    {"analog value infinite", R(92).value(INFINITY), PL, nullptr, nullptr, "?", ""},
    {"server, main, wifi", R(99).p(1, 1), PL, nullptr, nullptr, "głowny", "wifi/lan"},
    {"server, main, wifi, English", R(99).p(1, 1), EN, nullptr, nullptr, "main", ""},
    {"server, reserve, GPRS", R(97).p(0, 0), PL, nullptr, nullptr, "zapasowy", "GPRS"},
    {"remote control as stored", R(101).p(0), PL, nullptr, nullptr, "pilot 0", ""},
    {"remote control E", R(107).p(3), EN, nullptr, "Pressing remote control (E)", "remote 3", ""},
    {"module by slot", R(113).p(8), PL, nullptr, nullptr, "KM-I8-ZN:1", ""},
    {"module past the table", R(114).p(150), PL, nullptr, nullptr, "moduł 150", ""},
    {"module past the table, English", R(116).p(100), EN, nullptr, nullptr, "module 100", ""},
    {"script error", R(117).p(1, 12), PL, nullptr, nullptr, "linia:12", "unbalanced parentheses"},
    {"script error, kind 19", R(117).p(19, 12), PL, nullptr, nullptr, "?", "?"},
    {"script error, runtime", R(117).p(18, 0), EN, nullptr, nullptr, "line:0", "runtime"},
    {"own name", R(118).text(9, "Brama otwarta"), PL, nullptr, "Brama otwarta", "", ""},
    {"IP login", R(119).p(1, 0).byte(11, 1).byte(12, 0).byte(13, 168).byte(14, 192), PL, nullptr, "Logowanie IP", "kod główny ", "IP:192.168.0.1"},
    {"IP login by user", R(119).p(1, 3).byte(11, 4), PL, nullptr, nullptr, "użytkownik:3", "IP:0.0.0.4"},
    {"IP login, wrong code", R(119).p(3, 3), EN, nullptr, nullptr, "wrong code", "IP:0.0.0.0"},
    {"IP login, no permission", R(119).p(2), PL, nullptr, nullptr, "brak uprawnień", "IP:0.0.0.0"},
    {"Nimb jamming", R(122).p(0xB5), PL, nullptr, "Zagłuszanie systemu Nimb", "-75 [dbm]", ""},
    {"Nimb jamming, English", R(122).p(0xB5), EN, nullptr, "Jamming of Nimb system", "", ""},
    {"humidity, no sensor", R(126).p(0).value(255.0f), PL, nullptr, nullptr, "czujnik 1 ", "brak czujnika"},
    {"humidity, no sensor 254.9", R(127).p(0).value(254.9f), PL, nullptr, nullptr, "czujnik 1 ", "brak czujnika"},
    {"humidity", R(130).p(2).value(45.7f), PL, nullptr, nullptr, "czujnik 3 ", "45%"},
    {"CO2, no sensor", R(132).value(50000.0f), PL, nullptr, "Poziom CO2 Hi(a)", "czujnik 1 ", "brak czujnika"},
    {"CO2", R(136).value(612.0f), EN, nullptr, "Poziom CO2", "sensor 1 ", "612 ppm"},
    {"TVOC", R(142).value(300.5f), PL, nullptr, "Poziom TVOC", "czujnik 1 ", "300 ppb"},
    {"TVOC, no sensor 50001", R(138).value(50001.0f), PL, nullptr, nullptr, "czujnik 1 ", "brak czujnika"},
    {"humidity, not a number", R(126).byte(10, 0).byte(11, 0).byte(12, 0xC0).byte(13, 0x7F), PL, nullptr, nullptr, "czujnik 1 ", "?%"},
};

} // namespace

// Needs no state of its own: each case brings its record, and the texts and module names come from
// the shared accessors.
class EventAnswers : public ::testing::TestWithParam<Answer> {};

// Runs once for each row of the answer table, so a wrong row fails under its own name and does not
// hide the others.
TEST_P(EventAnswers, RowAsThePanelsTablesSay) {
    const Answer& a = GetParam();
    const EventRow row = Decode(a.rec, a.language);
    // A null pointer means that the case makes no claim about this cell, which differs from "", a
    // demand that it be empty.
    if (a.date) {
        EXPECT_EQ(row.cells[1], U(a.date));
    }
    if (a.name) {
        EXPECT_EQ(row.cells[2], U(a.name));
    }
    // These two comparisons have no null check, so a new case must state both cells.
    EXPECT_EQ(row.cells[3], U(a.source));
    EXPECT_EQ(row.cells[4], U(a.details));
}

// The last argument names the tests. The framework accepts only letters, digits and underscores in
// a name and requires names to be unique within the suite.
INSTANTIATE_TEST_SUITE_P(Decoding, EventAnswers, ::testing::ValuesIn(Answers),
                         [](const ::testing::TestParamInfo<Answer>& i) {
                             // Replaces each other character by one underscore, so "server, main,
                             // wifi" becomes server__main__wifi, with two underscores for a comma
                             // and a space.
                             std::string n;
                             // The cast matters because isalnum is undefined for negative values,
                             // which a plain char can hold for bytes above 127.
                             for (const char* p = i.param.what; *p; ++p)
                                 n += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                             return n;
                         });

// A text that fills its field has no terminating zero, so the decoder has to stop at the end of
// the record. Both fields end at the same place: 9 + 55 = 64 and 12 + 52 = 64.
TEST(EventDecoding, ATextWithoutItsZeroEndsAtTheRecordsLastByte) {
    Rec r(118);
    // Fills the own-name field to the last byte. A decoder reading on would return more than 55
    // letters, and one that reserved a byte for the zero would return 54.
    std::memset(reinterpret_cast<uint8_t*>(&r.r) + 9, 'A', 55);
    EXPECT_EQ(Decode(r).cells[2], QString(55, u'A'));
    Rec arm(3);
    // Arming by user code, partition parameter 0, mode 0. The expected details are therefore the
    // full-length user name, a space, then partition 1 and full arming.
    arm.p(3, 0, 0);
    std::memset(reinterpret_cast<uint8_t*>(&arm.r) + 12, 'B', 52);
    EXPECT_EQ(Decode(arm).cells[4], QString(52, u'B') + U(" strefa:1 pełne"));
}

// The flags run parallel to the cells and tell the export which ones hold text stored in the
// panel. The samples start with = and @, characters that a spreadsheet may take as the start of a
// formula.
TEST(EventDecoding, PanelTextsAreMarkedForTheExport) {
    const EventRow own = Decode(Rec(118).text(9, "=1+1"));
    // The flag belongs to the single cell, not to the row: the name comes from the record here,
    // while the source cell does not.
    EXPECT_TRUE(own.fromPanel[2]);
    EXPECT_FALSE(own.fromPanel[3]);
    // The details mix the stored text with the program's own partition text, and the stored part
    // is enough to mark the whole cell.
    const EventRow armed = Decode(Rec(4).p(4, 0).text(12, "@x"));
    EXPECT_TRUE(armed.fromPanel[4]);
    EXPECT_FALSE(Decode(Rec(122).p(0xB5)).fromPanel[3]);   // "-75 [dbm]" is the program's own
}

// The count in the buffer is not taken on trust: it is limited to the capacity above and to zero
// below before the records are walked.
TEST(EventDecoding, TheListIsBoundedToTheBuffer) {
    EventBuffer buffer;
    // Offset 7 of each record is the code. Giving every record code 1 makes all rows visible, so
    // the last row's number can be checked.
    for (int i = 0; i < EventCapacity; ++i) buffer.records[size_t(i) * EventRecordSize + 7] = 1;
    const EventTexts texts = Shipped().in(Language::Polish);
    // More than the 11500 records that the buffer holds. The list must stop at the capacity, and
    // its last row must be numbered 11500.
    buffer.count = 20000;
    auto rows = DecodeEventLog(buffer, texts, Modules());
    // ASSERT and not EXPECT, because back() on an empty list would be undefined; the same holds
    // for the indexed rows further down.
    ASSERT_EQ(rows.size(), size_t(EventCapacity));
    EXPECT_EQ(rows.back().cells[0], QStringLiteral("11500"));
    // A negative count must give an empty list. Converted to an unsigned size without a check, it
    // would become a huge number.
    buffer.count = -5;
    EXPECT_TRUE(DecodeEventLog(buffer, texts, Modules()).empty());
    buffer.count = 3;
    // Code 57 has no entry, so the middle one of three records decodes to an empty row. It keeps
    // its place in the list, and the row after it is still numbered 3.
    buffer.records[size_t(1) * EventRecordSize + 7] = 57;
    rows = DecodeEventLog(buffer, texts, Modules());
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_TRUE(rows[1].cells[0].isEmpty());   // an empty row still counts
    EXPECT_EQ(rows[2].cells[0], QStringLiteral("3"));
}

// Format texts come from a translation file, so they are matched against the argument types before
// use. A match needs the same number of placeholders, each of a fitting type; otherwise formatting
// would read arguments that are not there or read them as the wrong type.
TEST(EventFormat, PlaceholdersAreCheckedAgainstWhatTheEventSupplies) {
    EXPECT_TRUE(FormatMatches(QStringLiteral("strefa:%i "), {FormatArg::Int}));
    // The space after the percent sign is a printf flag, so "% d" counts as one integer
    // placeholder and the text is accepted.
    EXPECT_TRUE(FormatMatches(QStringLiteral("level % dbm"), {FormatArg::Int}));
    // A doubled percent sign is a literal one and takes no argument, which leaves only %u to match
    // the single integer.
    EXPECT_TRUE(FormatMatches(QStringLiteral("100%% of %u"), {FormatArg::Int}));
    EXPECT_TRUE(FormatMatches(QStringLiteral("%1.1f°C"), {FormatArg::Float}));
    EXPECT_FALSE(FormatMatches(QStringLiteral("strefa:%s"), {FormatArg::Int}));
    // %n is refused outright, since in printf it writes through a pointer instead of printing a
    // value.
    EXPECT_FALSE(FormatMatches(QStringLiteral("%n%i"), {FormatArg::Int}));
    // One placeholder too many. The next line is the opposite case, an argument that no
    // placeholder would show, and is refused as well.
    EXPECT_FALSE(FormatMatches(QStringLiteral("%i %i"), {FormatArg::Int}));
    EXPECT_FALSE(FormatMatches(QStringLiteral("strefa"), {FormatArg::Int}));
    EXPECT_FALSE(FormatMatches(QStringLiteral("%li"), {FormatArg::Int}));
    // A star takes the width from a further integer argument, which the event does not supply.
    EXPECT_FALSE(FormatMatches(QStringLiteral("%*i"), {FormatArg::Int}));
    EXPECT_FALSE(FormatMatches(QStringLiteral("%999i"), {FormatArg::Int}));
    // A percent sign at the very end starts a placeholder that never finishes, so the text is
    // refused even when no arguments are expected.
    EXPECT_FALSE(FormatMatches(QStringLiteral("50%"), {}));
    EXPECT_FALSE(FormatMatches(QStringLiteral("%f"), {FormatArg::Int}));
    EXPECT_EQ(FormatChecked(QStringLiteral("nr:%i strefa:%i "), {5, 2}), QStringLiteral("nr:5 strefa:2 "));
    // The space flag puts a blank where a plus sign would stand, which is where the blank before
    // the 3 comes from.
    EXPECT_EQ(FormatChecked(QStringLiteral("output number:% i"), {3}), QStringLiteral("output number: 3"));
    // Flags and widths are honoured: 7 is padded with zeros to three places, and 8 is aligned left
    // in four.
    EXPECT_EQ(FormatChecked(QStringLiteral("%03d|%-4i|%u"), {7, 8, 9}), QStringLiteral("007|8   |9"));
    // A text that does not match gives an empty string, not a partly formatted one.
    EXPECT_EQ(FormatChecked(QStringLiteral("%s"), {1}), QString());
    // The form for a floating-point value; one decimal rounds 21.46 up to 21.5.
    EXPECT_EQ(FormatChecked(QStringLiteral("%1.1f°C"), 21.46), QStringLiteral("21.5°C"));
}

// Loads a small table with unsuitable placeholders in both languages. A refused text must be
// replaced by the built-in one of the same language, so that the event keeps its details instead
// of losing them.
TEST(EventFormat, ATranslationWithOtherPlaceholdersTakesTheBuiltInText) {
    TextTable table;
    // The bad texts cover a wrong type, too few placeholders, too many, and none at all where only
    // a doubled percent sign stands. The entries for SMS, the line and full arming are sound, so
    // the expected rows combine table texts with built-in ones.
    table.loadFromText(QStringLiteral(
        "[IDS_390a]\npl = strefa:%s\\s\nen = partition:%n\n"
        "[IDS_392]\npl = nr:%i\nen = nr:%i partition:%i %i\n"
        "[IDS_432]\npl = czujnik %%\nen = %x\n"
        "[IDS_275]\npl = %i [dbm] %s\n"
        "[IDS_67]\npl = Zdalnie SMS-em\nen = Remotely by SMS\n"
        "[IDS_66]\npl = Linia numer:\n"
        "[IDS_401]\npl = pełne\nen = full\n"));
    const EventTexts pl = EventTexts::Load(table, Language::Polish);
    const EventTexts en = EventTexts::Load(table, Language::English);
    // Only the partition text is replaced here. The word for full arming still comes from the
    // table, which shows that the fallback works text by text and not for the whole language.
    EXPECT_EQ(DecodeEvent(Rec(3).p(0, 1).r, 0, pl, Modules()).cells[4], U("strefa:2 pełne"));
    EXPECT_EQ(DecodeEvent(Rec(3).p(0, 1).r, 0, en, Modules()).cells[4], U("partition:2 full"));
    EXPECT_EQ(DecodeEvent(Rec(3).p(1, 1, 0, 2).r, 0, pl, Modules()).cells[4], U("nr:3 strefa:2 pełne"));
    EXPECT_EQ(DecodeEvent(Rec(3).p(1, 1, 0, 2).r, 0, en, Modules()).cells[4], U("nr:3 partition:2 full"));
    // The sensor text must take one integer. The Polish entry takes none and the English one uses
    // %x, which is not accepted, so both show the built-in text with sensor 0 + 1 = 1.
    EXPECT_EQ(DecodeEvent(Rec(85).p(0).value(20.0f).r, 0, pl, Modules()).cells[3], U("czujnik 1 "));
    EXPECT_EQ(DecodeEvent(Rec(85).p(0).value(20.0f).r, 0, en, Modules()).cells[3], U("sensor 1 "));
    // The entry starts with a fitting %i, but the %s after it has no argument. One bad placeholder
    // is enough to refuse the whole text.
    EXPECT_EQ(DecodeEvent(Rec(122).p(0xB5).r, 0, pl, Modules()).cells[3], U("-75 [dbm]"));
    // A language without the identifier at all shows the Polish text.
    EXPECT_EQ(DecodeEvent(Rec(1).p(0).r, 0, en, Modules()).cells[3], U("Linia numer: 1"));
}
