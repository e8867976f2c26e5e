// Touch-panel records: the label table built from the names, the relay link of every
// panel, the defaults, RGB565 and the widgets of a screen set.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "image/bytes.h"
#include "image/panel_records.h"
#include "image/panel_widgets.h"
#include "image/settings_records.h"
#include "image/text_fields.h"

using namespace kyr;

namespace {

// Copies the terminator too, but nothing after it. The caller must leave room for the whole text
// at the offset.
void putText(std::vector<uint8_t>& e, std::size_t offset, const char* text) {
    std::memcpy(e.data() + offset, text, std::strlen(text) + 1);
}

// r is bound to the object that owner holds, so owner has to be declared first. The span from of()
// points into the same object, so writes through it show up in r.
struct Records {
    std::unique_ptr<SettingsRecords> owner = std::make_unique<SettingsRecords>();
    SettingsRecords& r = *owner;
    std::span<uint8_t> of(std::string_view name) { return RecordOf(r, name); }
};

} // namespace

TEST(PanelLabelTables, BuiltByteForByteFromTheNames) {
    Records h;
    SettingsRecords& r = h.r;
    // Bytes after a name's terminator: copied with the 21-byte names, not with the others.
    std::memcpy(r.inputs.input[0].name, "Drzwi\0xyz", 9);
    // Twenty characters and a terminator fill the last input's 21-byte slot completely, so an
    // overrun would land in the first output's slot at 1344.
    std::memcpy(r.inputs.input[63].name, "12345678901234567890", 21);
    // The letter "ł" takes two bytes in UTF-8, so these 15 characters occupy 16 of the 20 bytes
    // allowed.
    TextToUtf8Field(QStringLiteral("Syrena łazienka"), r.outputs.output[39].name, 20);
    std::memcpy(r.zones.zone[2].name, "Garaz\0junk", 10);
    auto analog = h.of("ANINP");
    std::memcpy(analog.data(), "Cisnienie\0zz", 12);
    std::memcpy(analog.data() + 40, "kPa/h", 6);   // five characters: the slot holds four
    auto th = h.of("TERMOST");
    std::memcpy(th.data() + 132 * 7, "8. Termostat\0q", 14);
    auto wire = h.of("WIRE");
    std::memcpy(wire.data() + 228 * 1, "Salon\0abc", 9);
    std::memcpy(h.of("HUMI").data() + 168 * 2, "Wilg\0k", 6);
    std::memcpy(h.of("CO2").data() + 172 * 3, "CO2 kuchnia", 12);
    std::memcpy(h.of("TVOC").data() + 172 * 7, "Lotne", 6);
    std::memcpy(h.of("SHUTT").data() + 32 * 31, "Roleta 32\0rest", 14);
    // The table is not empty before the build: every byte expected to be 0 below, gaps and unused
    // slots included, has to be written by BuildPanelLabelTables.
    std::memset(r.panelLabelTables.data(), 0xEE, r.panelLabelTables.size());

    BuildPanelLabelTables(r);

    // Expected table, laid out end to end in slots of 21 bytes: 64 inputs end at 1344, 40 outputs
    // at 2184, 8 fixed names at 2352 and 4 zones at 2436. The analog name follows, then a 5-byte
    // unit at 2457, and four groups of 8 sensor and thermostat names up to 3302. Shutters start at
    // 3407; the bytes between stay 0.
    std::vector<uint8_t> e(4110, 0);
    std::memcpy(e.data() + 0, "Drzwi\0xyz", 9);
    std::memcpy(e.data() + 63 * 21, "12345678901234567890", 21);
    const QByteArray out = QStringLiteral("Syrena łazienka").toUtf8();
    std::memcpy(e.data() + 1344 + 39 * 21, out.constData(), size_t(out.size()));
    const char* fixed[] = {"Panel:1", "Panel:2", "Panel:3", "Panel:4", "XK4:1", "XK4:2", "XK4:3", "XK4:4"};
    for (int k = 0; k < 8; ++k) putText(e, 2184 + 21 * size_t(k), fixed[k]);
    putText(e, 2352 + 2 * 21, "Garaz");
    putText(e, 2436, "Cisnienie");
    // Four characters and a terminator fill the unit's slot, bytes 2457 to 2461; the thermostat
    // names begin right behind it.
    putText(e, 2457, "kPa/");
    putText(e, 2462 + 7 * 21, "8. Termostat");
    // memcpy is used instead of putText because the bytes after this name's terminator are
    // expected in the table as well.
    std::memcpy(e.data() + 2630 + 21, "Salon\0abc", 9);
    std::memcpy(e.data() + 2798 + 2 * 21, "Wilg\0k", 6);
    std::memcpy(e.data() + 2966 + 3 * 21, "CO2 kuchnia", 12);
    std::memcpy(e.data() + 3134 + 7 * 21, "Lotne", 6);
    std::memcpy(e.data() + 3407 + 31 * 21, "Roleta 32\0rest", 14);
    EXPECT_EQ(std::vector<uint8_t>(r.panelLabelTables.begin(), r.panelLabelTables.end()), e);
}

TEST(PanelLabelTables, AUnitOfFourTwoByteLettersKeepsWholeLetters) {
    Records h;
    // Each "µ" takes two bytes, so three need six. The slot has room for four and a terminator,
    // which is exactly two whole letters.
    TextToUtf8Field(QStringLiteral("µµµ"), h.of("ANINP").data() + 40, 5);
    BuildPanelLabelTables(h.r);
    EXPECT_EQ(Utf8FieldToText(h.r.panelLabelTables.analogUnit, 4), QStringLiteral("µµ"));
    EXPECT_EQ(h.r.panelLabelTables.analogUnit[4], 0);
}

TEST(PanelLabelTables, ThermostatEntriesOfEveryPanelAndEachPanelsOwnRelayLink) {
    Records h;
    SettingsRecords& r = h.r;
    auto th = h.of("TERMOST");
    // Thermostat records are 132 bytes long. Both flag bytes are set to values other than 1, while
    // the panel entries checked below must hold a plain 1.
    th[132 * 2 + 21] = 0x81;         // thermostat 3 active
    th[132 * 2 + 22] = 0x20;         // shows min/max
    th[132 * 2 + 23] = 0x32;         // inside 2, outside 3
    // Panel 1 drives thermostat 3, panel 2 thermostat 8, panel 4 thermostat 1; panel 3 none.
    const uint8_t links[] = {3, 8, 0, 1};
    for (int n = 0; n < 4; ++n) {
        // The link counts thermostats from 1 and 0 means none, while the entries are indexed from
        // 0, so link 3 belongs to entry 2.
        PanelSettingsOf(r, n).relayThermostat = links[n];
        for (auto& e : PanelSettingsOf(r, n).thermostat) e.relayPanel = 0x77;   // stale
    }
    BuildPanelLabelTables(r);
    for (int n = 0; n < 4; ++n) {
        const PanelSettings& p = PanelSettingsOf(r, n);
        // Each of the four panels gets the same copy of the thermostat's data; only relayPanel
        // differs from panel to panel.
        EXPECT_EQ(p.thermostat[2].active, 1);
        EXPECT_EQ(p.thermostat[2].showMinMax, 1);
        EXPECT_EQ(p.thermostat[2].insideSensor, 2);
        // 0x32 is split into its halves: the low one gives inside sensor 2, the high one outside
        // sensor 3.
        EXPECT_EQ(p.thermostat[2].outsideSensor, 3);
        for (int k = 0; k < 8; ++k) {
            // Panel index 0 with link 3 puts 40 in entry 2, index 1 with link 8 puts 41 in entry
            // 7, and index 3 with link 1 puts 43 in entry 0. Every other entry must be cleared, so
            // the stale 0x77 cannot leave a thermostat tied to a panel that no longer drives it.
            EXPECT_EQ(p.thermostat[k].relayPanel, links[n] == k + 1 ? 40 + n : 0) << "panel " << n << " entry " << k;
        }
    }
}

TEST(PanelSettingsRecord, DefaultsOfEachPanel) {
    Records h;
    SettingsRecords& r = h.r;
    for (int n = 0; n < 4; ++n) PanelSettingsOf(r, n).fill(0xAB);
    ResetAllPanelSettings(r);
    for (int n = 0; n < 4; ++n) {
        const PanelSettings& p = PanelSettingsOf(r, n);
        std::vector<uint8_t> e(108, 0);
        e[2] = e[3] = e[4] = e[6] = e[9] = 1;
        e[99] = 10;
        // The first two panels get one bit of their own, 1 and 2, in both bytes; the other two
        // keep 0.
        if (n < 2) e[18] = e[19] = uint8_t(1 << n);
        EXPECT_EQ(std::vector<uint8_t>(p.begin(), p.end()), e) << "panel " << n;
    }
}

TEST(PanelSettingsRecord, RelayByteOutsideTheListLinksNothing) {
    PanelSettings p{};
    // Links run from 1 to 8, so 9 matches no entry. The old value 1 in each entry must still be
    // cleared, not left in place.
    p.relayThermostat = 9;
    for (auto& e : p.thermostat) e.relayPanel = 1;
    ApplyRelayLink(p, 2);
    for (auto& e : p.thermostat) EXPECT_EQ(e.relayPanel, 0);
}

TEST(Rgb565, KnownValues) {
    struct Case { uint16_t c; Rgb rgb; };
    // A full channel has to come out as 255, not as 31 << 3 = 248, while the smallest step gives 8
    // for red and blue and 4 for green, which has six bits.
    const Case cases[] = {
        {0xF800, {255, 0, 0}}, {0x07E0, {0, 255, 0}}, {0x001F, {0, 0, 255}}, {0x0001, {0, 0, 8}},
        {0xFFFF, {255, 255, 255}}, {0x0000, {0, 0, 0}}, {0x0020, {0, 4, 0}}, {0x0800, {8, 0, 0}},
    };
    for (const Case& k : cases) {
        EXPECT_EQ(Rgb565ToColor(k.c), k.rgb) << std::hex << k.c;
        // Going back must return the same 16 bits, so showing a colour and storing it again does
        // not shift it.
        EXPECT_EQ(ColorToRgb565(k.rgb), k.c) << std::hex << k.c;
    }
    // Storing keeps the top 5, 6 and 5 bits.
    EXPECT_EQ(ColorToRgb565(Rgb{0x12, 0x34, 0x56}), uint16_t((0x12 >> 3) << 11 | (0x34 >> 2) << 5 | (0x56 >> 3)));
}

TEST(ScreenSets, DefaultsOfOneSet) {
    std::vector<uint8_t> set(ScreenSetBytes, 0x5A);
    ResetScreenSet(set);
    std::vector<uint8_t> e(ScreenSetBytes, 0);
    const uint8_t types[] = {1, 3, 2, 4, 7, 8, 10, 11, 12, 13, 14, 15};
    // Widgets are 54 bytes long with the type in byte 0. The first twelve get a type, and the
    // remaining ones must be cleared completely from the 0x5A fill.
    for (int w = 0; w < 12; ++w) e[54 * size_t(w)] = types[w];
    for (int w = 0; w < 3; ++w) e[54 * size_t(w) + 38] = e[54 * size_t(w) + 39] = 1;
    e[54 * 3 + 38] = 252;
    e[54 * 4 + 38] = e[54 * 4 + 39] = 255;
    e[54 * 8 + 40] = e[54 * 8 + 41] = 255;
    EXPECT_EQ(set, e);
}

TEST(ScreenSets, PositionsOfASmallPanelsWidget) {
    PanelWidget w{};
    // Fifteen widgets fill a screen, five across and three down. Index 17 is 15 + 2, so it lands
    // on screen 1, column 2, row 0, at x = 28 + 2 * 88 = 204 and y = 18.
    PlaceWidget(w, 17, 0);
    EXPECT_EQ(w.screen, 1);
    EXPECT_EQ(getU16(w.data() + 2), 204);
    EXPECT_EQ(getU16(w.data() + 4), 18);
    // The last of a small panel's 60 widgets: 59 is 3 * 15 + 14, which is screen 3, column 4, row
    // 2.
    PlaceWidget(w, 59, 0);
    EXPECT_EQ(w.screen, 3);
    EXPECT_EQ(getU16(w.data() + 2), 28 + 4 * 88);
    EXPECT_EQ(getU16(w.data() + 4), 18 + 2 * 77);
    // A seven-inch panel's look stays.
    PanelWidget big{};
    big.data()[2] = 0x34;
    big.data()[4] = 200;
    big.data()[5] = 1;
    // Bytes 2 to 5 hold x and y on a small panel but must not be touched for this kind; only the
    // screen number is set.
    PlaceWidget(big, 71, 1);
    EXPECT_EQ(big.screen, 4);
    EXPECT_EQ(big.data()[2], 0x34);
    EXPECT_EQ(big.data()[4], 200);
    EXPECT_EQ(big.data()[5], 1);
}

TEST(ScreenSets, CaptionsKeepWholeCharactersWithinTwentyNineBytes) {
    PanelWidget w{};
    std::memset(w.caption, 0x41, sizeof w.caption);
    // Thirty letters need 60 bytes. Fourteen take 28, and a fifteenth would be cut in half at the
    // limit of 29, so the terminator goes to byte 28.
    CaptionToWidget(QString(30, QChar(0x0142)), w);   // "ł": two bytes each
    EXPECT_EQ(WidgetCaption(w), QString(14, QChar(0x0142)));
    EXPECT_EQ(w.caption[28], 0);
    // One-byte letters use all 29 bytes, with the terminator in byte 29.
    CaptionToWidget(QString(40, u'x'), w);
    EXPECT_EQ(WidgetCaption(w), QString(29, u'x'));
    EXPECT_EQ(w.caption[29], 0);
    EXPECT_EQ(FitWidgetCaption(QStringLiteral("Salon")), QStringLiteral("Salon"));
}

TEST(ScreenSets, TypeTableCoversEveryTypeWithItsPage) {
    struct Case { int type; WidgetPage page; };
    const Case cases[] = {
        {0, WidgetPage::Empty},      {1, WidgetPage::Arm},        {3, WidgetPage::Disarm},   {4, WidgetPage::OutputList},
        {5, WidgetPage::Input},      {6, WidgetPage::TempGraph},  {7, WidgetPage::InputList}, {8, WidgetPage::Plan},
        {9, WidgetPage::Thermostat}, {12, WidgetPage::Lock},      {15, WidgetPage::Analog},  {16, WidgetPage::Outs},
        {24, WidgetPage::GroupOn},   {25, WidgetPage::GroupOff},  {26, WidgetPage::Humidity}, {43, WidgetPage::Humidity},
        {46, WidgetPage::Empty},     {47, WidgetPage::Outs},      {70, WidgetPage::Fan},     {71, WidgetPage::EmptyConfig},
        {74, WidgetPage::Room},      {86, WidgetPage::Room},      {87, WidgetPage::Outs},    {88, WidgetPage::Outs},
        {89, WidgetPage::Empty},     {-1, WidgetPage::Empty},
    };
    // Types outside the table, such as -1 and 89, must give the empty page rather than index past
    // either end.
    for (const Case& k : cases) EXPECT_EQ(PageOfPanelWidgetType(k.type), k.page) << k.type;
    // Types whose page is empty need a name key too.
    for (int t = 0; t < PanelWidgetTypeCount; ++t) EXPECT_NE(PanelWidgetTypes()[size_t(t)].nameKey, nullptr);
}

TEST(ScreenSets, DocumentedOutputsIncludeTheDoorBolt) {
    // Tests both edges of the range 1 to 56 and the single value 70, with the neighbours 0, 57 and
    // 69 that must be refused.
    EXPECT_TRUE(IsDocumentedOutput(1));
    EXPECT_TRUE(IsDocumentedOutput(56));
    EXPECT_TRUE(IsDocumentedOutput(70));
    EXPECT_FALSE(IsDocumentedOutput(0));
    EXPECT_FALSE(IsDocumentedOutput(57));
    EXPECT_FALSE(IsDocumentedOutput(69));
}

TEST(ScreenSets, UnknownTypesCountedByPanelKind) {
    std::vector<uint8_t> set(ScreenSetBytes, 0);
    set[0] = 68;
    set[54] = 88;
    set[54 * 71] = 200;   // beyond a smaller panel's 60 widgets
    // Kind 0 looks at 60 widgets only, so it counts types 68 and 88 and never reaches the 200 in
    // widget 71. Kind 1 reaches it and counts that one alone, since it knows 68 and 88.
    EXPECT_EQ(CountUnknownWidgetTypes(set, 0), 2);
    EXPECT_EQ(CountUnknownWidgetTypes(set, 1), 1);
    // Ten bytes are less than one 54-byte widget, so nothing is counted and nothing past the span
    // is read.
    EXPECT_EQ(CountUnknownWidgetTypes(std::span<const uint8_t>(set).first(10), 1), 0);
}
