// The trouble lists, the alarm list, the script-error line and the change detection that
// announces each event of a poll once.
#include <gtest/gtest.h>

#include "image/texts.h"
#include "protocol/alarms.h"
#include "protocol/troubles.h"
#include "sim/sim_status.h"
#include "support/page_fixture.h"

using namespace kyr;
using kyr::sim::StatusBlockBuilder;

namespace {

OnlineStatus cut(const StatusBlockBuilder& b) { return CutOnlineStatus(b.bytes(), b.firmwareVersion()); }

TroubleFlags flags(std::initializer_list<std::pair<int, uint8_t>> set) {
    TroubleFlags f{};
    for (auto [i, v] : set) f[size_t(i)] = v;
    return f;
}

QStringList ids(const TroubleList& list) {
    QStringList out;
    for (const TroubleLine& l : list) out << (l.slot >= 0 ? QString::number(l.slot) + QLatin1Char(':') : QString()) + l.id;
    return out;
}

class OnlineLists : public ::testing::Test {
protected:
    void SetUp() override {
        test::LoadProgramTexts();
        TextTable::instance().setLanguage(Language::Polish);
    }
};

QString inputName(int n) { return QStringLiteral("Wejscie %1").arg(n + 1); }

} // namespace

// ---- trouble lists ---------------------------------------------------------------------

TEST(TroubleLists, ModemRules) {
    const struct {
        TroubleFlags f;
        QStringList expected;
    } cases[] = {
        {flags({{0, 0xFF}, {1, 0x03}}), {"IDS_506"}},                          // no modem: nothing else
        {flags({{0, 0x0A}}), {"IDS_507"}},                                     // SIM and PIN/PUK: the first of the group
        {flags({{0, 0x06}}), {"IDS_508"}},
        {flags({{0, 0x30}}), {"IDS_510"}},
        {flags({{0, 0x10}, {1, 0x01}}), {"IDS_510"}},                          // not logged in: no GPRS line
        {flags({{1, 0x01}}), {"IDS_514"}},
        {flags({{0, 0xC0}, {1, 0x02}}), {"IDS_512", "IDS_513", "IDS_515"}},
        {flags({{0, 0x24}, {1, 0x03}}), {"IDS_509", "IDS_514", "IDS_515"}},
        {TroubleFlags{}, {}},
    };
    for (const auto& c : cases) EXPECT_EQ(ids(ModemTroubleLines(c.f)), c.expected) << c.expected.join(',').toStdString();
}

TEST(TroubleLists, PanelRulesInTheirOrder) {
    EXPECT_EQ(ids(PanelTroubleLines(flags({{20, 1}}), 0)), QStringList{"MSG_trouble_keyfob_battery"});
    EXPECT_EQ(ids(PanelTroubleLines(flags({{23, 0x80}}), 0)), QStringList{"MSG_trouble_keyfob_battery"});
    EXPECT_EQ(ids(PanelTroubleLines(TroubleFlags{}, uint64_t(1) << 63)), QStringList{"IDS_50"});
    EXPECT_TRUE(PanelTroubleLines(TroubleFlags{}, 0).empty());
    // Every bit at once: 38 lines in the list's order.
    TroubleFlags all{};
    for (int i = 1; i <= 5; ++i) all[size_t(i)] = 0xFF;
    all[20] = 1;
    const QStringList lines = ids(PanelTroubleLines(all, 1));
    ASSERT_EQ(lines.size(), 38);
    EXPECT_EQ(lines.first(), "IDS_479");
    EXPECT_EQ(lines[10], "MSG_trouble_kbd1_overload");
    EXPECT_EQ(lines[11], "MSG_trouble_kbd2_overload");
    EXPECT_EQ(lines[27], "IDS_283");
    EXPECT_EQ(lines[28], "IDS_50");
    EXPECT_EQ(lines[32], "MSG_trouble_keyfob_battery");
    EXPECT_EQ(lines.last(), "MSG_trouble_radio_link");
    // Byte 0 belongs to the modem list alone.
    EXPECT_TRUE(PanelTroubleLines(flags({{0, 0xFF}}), 0).empty());
}

TEST(TroubleLists, ModuleRules) {
    ModuleStatusTable t{};
    // Slot 12 (an expander) without link and with a battery problem: two lines; the same
    // in slot 20 (a sensor module): only the link line.
    for (int slot : {12, 20}) {
        t[size_t(slot)][0] = 1;
        t[size_t(slot)][10] = 1;
        t[size_t(slot)][21] = 1;
    }
    // Slot 15: tamper, AUX overload, AC-powered without AC, low supply.
    t[15][0] = 1;
    t[15][17] = 1;
    t[15][18] = 1;
    t[15][13] = 1;
    t[15][20] = 1;
    // A slot whose presence byte is not 1 lists nothing.
    t[30][0] = 2;
    t[30][10] = 1;
    EXPECT_EQ(ids(ModuleTroubleLines(t)),
              (QStringList{"12:IDS_516", "12:MSG_trouble_module_battery", "15:IDS_517", "15:IDS_517a",
                           "15:MSG_trouble_module_no_ac", "15:MSG_trouble_module_low_supply", "20:IDS_516"}));
}

TEST_F(OnlineLists, TextsOfTheLists) {
    ModuleNames names;
    names.Build();
    ModuleStatusTable t{};
    t[12][0] = 1;
    t[12][10] = 1;
    const QStringList texts = TroubleTexts(ModuleTroubleLines(t), names);
    ASSERT_EQ(texts.size(), 1);
    EXPECT_EQ(texts[0], names.at(12) + QStringLiteral(" brak połączenia"));
    EXPECT_EQ(TroubleTexts(ModemTroubleLines(flags({{0, 0x01}})), names), QStringList{"Brak połączenia z modemem"});
    EXPECT_EQ(TroubleTexts(PanelTroubleLines(flags({{20, 1}}), 0), names), QStringList{"Słaba bateria pilota"});
}

TEST(TroubleLists, FollowTheModuleTableAndTheFailureMaskAndResetOnConnect) {
    TroubleLists lists;
    StatusBlockBuilder b(38);
    OnlineStatus s = cut(b);
    // The first poll after a start fills every box, empty lists too.
    EXPECT_TRUE(lists.UpdatePanelTroubles(s));
    EXPECT_TRUE(lists.UpdateModemTroubles(s));
    EXPECT_TRUE(lists.UpdateModuleTroubles(s));
    EXPECT_FALSE(lists.UpdatePanelTroubles(s));
    EXPECT_FALSE(lists.UpdateModuleTroubles(s));

    // Same trouble flags, changed module table: the module list follows.
    b.module(9).moduleByte(9, 10, 1);
    s = cut(b);
    EXPECT_FALSE(lists.UpdatePanelTroubles(s));
    EXPECT_FALSE(lists.UpdateModemTroubles(s));
    EXPECT_TRUE(lists.UpdateModuleTroubles(s));
    EXPECT_EQ(ids(lists.modules()), QStringList{"9:IDS_516"});

    // Same trouble flags, an input fails: the panel list follows.
    b.inputMasks(0, 0, 0, uint64_t(1) << 40, 0);
    s = cut(b);
    EXPECT_TRUE(lists.UpdatePanelTroubles(s));
    EXPECT_EQ(ids(lists.panel()), QStringList{"IDS_50"});

    // A poll without the records leaves the lists as they are.
    const OnlineStatus empty = CutOnlineStatus({}, 38);
    EXPECT_FALSE(lists.UpdatePanelTroubles(empty));
    EXPECT_FALSE(lists.UpdateModuleTroubles(empty));
    EXPECT_EQ(ids(lists.panel()), QStringList{"IDS_50"});

    // A new connection: the next poll refills the boxes even when they come out the same.
    lists.Reset();
    EXPECT_TRUE(lists.panel().empty());
    EXPECT_TRUE(lists.UpdatePanelTroubles(s));
    EXPECT_TRUE(lists.UpdateModuleTroubles(s));
}

// ---- alarm list ------------------------------------------------------------------------

TEST(AlarmWords, CodesAndColours) {
    EXPECT_FALSE(DecodeAlarmWord(255));
    const auto a0 = DecodeAlarmWord(0);
    ASSERT_TRUE(a0);
    EXPECT_EQ(a0->kind, AlarmKind::InputAlarm);
    EXPECT_EQ(a0->number, 0);
    EXPECT_EQ(a0->zone, 0);
    EXPECT_EQ(a0->colour, AlarmColour::DarkRed);
    const auto a65 = DecodeAlarmWord(65 | (2u << 16) | 0xFF00FF00u);   // bytes 1 and 3 are not read
    ASSERT_TRUE(a65);
    EXPECT_EQ(a65->kind, AlarmKind::InputTamper);
    EXPECT_EQ(a65->number, 1);
    EXPECT_EQ(a65->zone, 2);
    EXPECT_EQ(a65->colour, AlarmColour::Orange);
    const auto a179 = DecodeAlarmWord(179);
    ASSERT_TRUE(a179);
    EXPECT_EQ(a179->kind, AlarmKind::ModuleAlarm);
    EXPECT_EQ(a179->number, 51);
    EXPECT_EQ(a179->colour, AlarmColour::Tomato);
    const auto a200 = DecodeAlarmWord(200);
    ASSERT_TRUE(a200);
    EXPECT_EQ(a200->kind, AlarmKind::WrongCodes);
    // Every code byte decodes to something: none falls outside the ranges.
    for (uint32_t c = 0; c < 256; ++c) EXPECT_TRUE(DecodeAlarmWord(c | 0x100) || c == 255) << c;
}

TEST_F(OnlineLists, AlarmLines) {
    const QString t = QStringLiteral("12:00:01");
    EXPECT_EQ(AlarmLine(*DecodeAlarmWord(0), t, inputName),
              (AlarmPanelLine{QStringLiteral("12:00:01  Alarm  Wejscie 1  l:1 s:1"), AlarmColour::DarkRed}));
    EXPECT_EQ(AlarmLine(*DecodeAlarmWord(65 | (2u << 16)), t, inputName).text,
              QStringLiteral("12:00:01  Sabotaż  Wejscie 2   s:3"));
    EXPECT_EQ(AlarmLine(*DecodeAlarmWord(128 + 45 + 6), t, inputName).text,
              QStringLiteral("12:00:01  XK4 tamper otwarty"));
    EXPECT_EQ(AlarmLine(*DecodeAlarmWord(128 + 8), t, inputName).text, QStringLiteral("12:00:01  RIR8:1 brak połączenia"));
    EXPECT_EQ(AlarmLine(*DecodeAlarmWord(200), t, inputName),
              (AlarmPanelLine{QStringLiteral("12:00:01  Sabotaż 3 błędne hasła"), AlarmColour::Tomato}));
    // No names known: the line still comes, with an empty name.
    EXPECT_EQ(AlarmLine(*DecodeAlarmWord(0), t, nullptr).text, QStringLiteral("12:00:01  Alarm    l:1 s:1"));
}

TEST_F(OnlineLists, ModuleAlarmTexts) {
    EXPECT_EQ(ModuleAlarmText(0), QStringLiteral("QVD:1 brak połączenia"));
    EXPECT_EQ(ModuleAlarmText(40), QStringLiteral("RUv-Oru brak połączenia"));
    EXPECT_EQ(ModuleAlarmText(45 + 42), QStringLiteral("DPX1U tamper otwarty"));
    // Entries without a model name, and numbers no table has, show their number.
    EXPECT_EQ(ModuleAlarmText(43), QStringLiteral("moduł nr 43 brak połączenia"));
    EXPECT_EQ(ModuleAlarmText(89), QStringLiteral("moduł nr 44 tamper otwarty"));
    EXPECT_EQ(ModuleAlarmText(90), QStringLiteral("Alarm modułu nr 90"));
    EXPECT_EQ(ModuleAlarmText(127), QStringLiteral("Alarm modułu nr 127"));
    EXPECT_EQ(ModuleAlarmText(-1), QStringLiteral("Alarm modułu nr -1"));
    EXPECT_EQ(ModuleModelName(45), QString());
    EXPECT_EQ(AlarmLine(*DecodeAlarmWord(230), QStringLiteral("t"), inputName).text, QStringLiteral("t  Alarm modułu nr 102"));
}

TEST_F(OnlineLists, ScriptErrorLines) {
    LogicState l;
    l.b = {1, 0, 18, 0, 12, 0};
    ScriptErrorLines e = ScriptErrorAnnouncement(l);
    EXPECT_EQ(e.text, QStringLiteral("Błąd skryptu, typ: runtime"));
    EXPECT_EQ(e.line, QStringLiteral("Linia: 12"));
    EXPECT_EQ(e.label(), QStringLiteral("Błąd skryptu, typ: runtime Linia: 12"));
    l.b = {1, 0, 19, 0, 0, 1};
    e = ScriptErrorAnnouncement(l);
    EXPECT_EQ(e.text, QStringLiteral("Błąd skryptu, typ: ?"));
    EXPECT_EQ(e.line, QStringLiteral("Linia: 256"));
    EXPECT_EQ(ScriptErrorTypeName(0), QStringLiteral("syntax error"));
    EXPECT_EQ(ScriptErrorTypeName(65535), QStringLiteral("?"));
}

// ---- once per change ---------------------------------------------------------------------

TEST(OnlineEvents, EachEventIsAnnouncedOncePerChange) {
    StatusBlockBuilder b(38);
    b.alarm(3, 0).logicError(true, 2, 10).nfcTagEvent(105).module(6).keyfob(1, 0, 0, 4).nfcCard(77, 0);
    const OnlineStatus first = cut(b);
    OnlineEvents e = DetectOnlineEvents(nullptr, first);
    ASSERT_TRUE(e.alarm);
    EXPECT_EQ(e.alarm->number, 3);
    EXPECT_TRUE(e.scriptError);
    ASSERT_TRUE(e.nfcTag);
    EXPECT_EQ(e.nfcTag->user, 5);
    EXPECT_EQ(e.keyfobEvent, 4);
    ASSERT_TRUE(e.nfcCard);
    EXPECT_EQ(e.nfcCard->cardId(), 77u);

    // The same poll again: nothing.
    const OnlineStatus same = cut(b);
    EXPECT_FALSE(DetectOnlineEvents(&first, same).any());
    // After a settings read the script error still present is announced again, and only it.
    e = DetectOnlineEvents(&first, same, true);
    EXPECT_TRUE(e.scriptError);
    EXPECT_FALSE(e.alarm || e.nfcTag || e.keyfobEvent || e.nfcCard);

    // Everything goes quiet, then comes back: announced again.
    b.alarmWord(255).logicError(false, 0, 0).nfcTagEvent(0).keyfob(1, 0, 0, 0).nfcCard(0, 0);
    const OnlineStatus quiet = cut(b);
    EXPECT_FALSE(DetectOnlineEvents(&same, quiet).any());
    EXPECT_TRUE(DetectOnlineEvents(&quiet, first).alarm);
    EXPECT_TRUE(DetectOnlineEvents(&quiet, first).scriptError);

    // A different alarm word, tag event, keyfob event or card is news at once.
    b = StatusBlockBuilder(38);
    b.alarm(3, 1).logicError(true, 2, 10).nfcTagEvent(205).module(6).keyfob(1, 0, 0, 5).nfcCard(78, 0);
    e = DetectOnlineEvents(&first, cut(b));
    EXPECT_TRUE(e.alarm && e.nfcTag && e.keyfobEvent && e.nfcCard);
    EXPECT_FALSE(e.scriptError);

    // Without the keyfob receiver its event byte says nothing.
    b.moduleByte(6, 0, 0);
    EXPECT_FALSE(DetectOnlineEvents(nullptr, cut(b)).keyfobEvent);
    // A block without the records announces nothing.
    EXPECT_FALSE(DetectOnlineEvents(&first, CutOnlineStatus({}, 38)).any());
}
