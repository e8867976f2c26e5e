// The simulated panel as someone trying the program meets it, through the transfer layer:
// the settings of a new configuration with every module the panel reports configured in
// them, a clock that runs and that the clock command sets, partitions that the SMS
// commands arm and disarm, and the service mode that follows the service switch.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>

#include <QCommandLineParser>
#include <QDateTime>

#include "image/bytes.h"
#include "image/line_values.h"
#include "image/module_records.h"
#include "image/text_fields.h"
#include "image/texts.h"
#include "image/user_codes.h"
#include "protocol/lzjb.h"
#include "protocol/status_block.h"
#include "sim/sim_commands.h"
#include "sim/sim_hub.h"
#include "sim/sim_modules.h"
#include "sim/sim_oldradio.h"
#include "sim/sim_panel_state.h"
#include "sim/sim_plc.h"
#include "sim/sim_settings.h"
#include "sim/sim_status.h"
#include "support/sim_links.h"

using namespace kyr;
using namespace kyr::test;

namespace {

using Bytes = std::vector<uint8_t>;
constexpr LinkCase UsbPair{"MemoryUsb", LinkKind::Memory, sim::SimFraming::Xmodem};

// One status poll through the transfer layer, expanded; empty when it failed.
Bytes pollBlock(SimConnection& c) {
    const uint8_t poll = 36;
    if (c.transfer->SendBlock(&poll, 1) <= 0) return {};
    Bytes reply(3000);
    const int n = c.transfer->ReceiveBlock(reply.data(), 3000);
    if (n <= 2) return {};
    Bytes block(3000);
    uint32_t produced = 3000;
    if (LzjbDecompress(reply.data() + 2, block.data(), getU16(reply.data()), produced) != LzjbOk) return {};
    block.resize(produced);
    return block;
}

// The panel's clock in a poll's block.
QDateTime clockOf(const Bytes& b) {
    return QDateTime(QDate(2000 + b[170], b[171], b[172]), QTime(b[173], b[174], b[175]));
}

uint8_t partitionCodeOf(const Bytes& b, int p) { return b[size_t(112 + 8 * p)] & 0x0F; }

// Sends a command and gives the panel's status word (-1: none came).
int32_t commandWord(SimConnection& c, const Bytes& message) {
    if (c.transfer->SendBlock(message.data(), int32_t(message.size())) <= 0) return -1;
    Bytes word(4);
    return c.transfer->ReceiveBlock(word.data(), 4) == 4 ? int32_t(getU32(word.data())) : -1;
}

// Sends an SMS command text as the SMS simulator does and gives the panel's reply text.
QString smsReply(SimConnection& c, const QString& text) {
    Bytes message(161, 0);
    message[0] = 25;
    TextToAnsiField(text, message.data() + 1, 160);
    if (c.transfer->SendBlock(message.data(), int32_t(message.size())) <= 0) return QStringLiteral("(not sent)");
    Bytes reply(1024);
    const int n = c.transfer->ReceiveBlock(reply.data(), 1024);
    if (n <= 0) return QStringLiteral("(no reply)");
    return AnsiFieldToText(reply.data(), n);
}

std::vector<int> reportedSlots(const Bytes& block) {
    std::vector<int> slots;
    for (int s = 0; s < status::ModuleSlots; ++s)
        if (block[size_t(status::ModuleStatusTable + status::ModuleRecordSize * s)] == 1) slots.push_back(s);
    return slots;
}

} // namespace

TEST(SimulatedPanel, StartsWithTheSettingsOfANewConfigurationUnlessBlankIsAsked) {
    const std::unique_ptr<SettingsRecords> made = sim::PanelSimulator().records();
    ASSERT_NE(made, nullptr);
    // Named in Polish, whatever language the program shows.
    const auto polish = [](const char* id, int n) { return sim::SimTexts().text(QString::fromLatin1(id)) + QString::number(n); };
    EXPECT_EQ(Utf8FieldToText(made->inputs.input[0].name, 20), polish("IDS_481", 1));
    EXPECT_EQ(Utf8FieldToText(made->inputs.input[63].name, 20), polish("IDS_481", 64));
    EXPECT_EQ(Utf8FieldToText(made->outputs.output[39].name, 20), polish("IDS_482", 40));
    EXPECT_FALSE(polish("IDS_481", 1).startsWith(QStringLiteral("IDS_")));
    // The new configuration's passwords give way to the simulator's.
    EXPECT_EQ(AnsiFieldToText(made->commSettings.commPassword, 6), QStringLiteral("123456"));
    EXPECT_EQ(AnsiFieldToText(made->commSettings.tcpKey, 16), QStringLiteral("0123456789abcdef"));
    // Every simulator builds the same image.
    EXPECT_EQ(sim::PanelSimulator().image(), sim::PanelSimulator().image());

    sim::PanelSimulator blank;
    blank.setImage(sim::PanelSimulator::BuildImage(blank.config(), sim::BlankSettings().get()));
    const std::unique_ptr<SettingsRecords> zero = blank.records();
    ASSERT_NE(zero, nullptr);
    EXPECT_TRUE(Utf8FieldToText(zero->inputs.input[0].name, 20).isEmpty());
    EXPECT_EQ(AnsiFieldToText(zero->commSettings.commPassword, 6), QStringLiteral("123456"));
}

TEST(SimulatedPanel, EveryModuleThePollReportsIsConfiguredInTheSettings) {
    sim::SimOldRadio oldRadio;
    sim::SimModuleBus bus;
    sim::SimHubPanel hub;
    sim::SimCommandPanel commands;
    auto oldRadioSwitch = [&](sim::PanelSimulator& s) {
        QCommandLineParser options;
        sim::AddOldRadioOptions(options);
        ASSERT_TRUE(options.parse({QStringLiteral("kyrsimulator"), QStringLiteral("--old-radio"), QStringLiteral("30")}));
        bool wanted = false;
        QString error;
        ASSERT_TRUE(sim::ApplyOldRadioOptions(options, oldRadio, wanted, error)) << error.toStdString();
        ASSERT_TRUE(wanted);
        sim::InstallOldRadioHandlers(s, oldRadio);
    };
    auto hubSwitch = [&](sim::PanelSimulator& s) {
        QCommandLineParser options;
        sim::AddHubOptions(options);
        ASSERT_TRUE(options.parse({QStringLiteral("kyrsimulator"), QStringLiteral("--hub-devices"), QStringLiteral("sample")}));
        QString error;
        ASSERT_TRUE(sim::ApplyHubOptions(options, s, hub, &error)) << error.toStdString();
    };
    // What each switch of the simulator program does to the panel, as it does it.
    struct Case {
        const char* name;
        std::function<void(sim::PanelSimulator&)> apply;
        std::vector<int> slots;   // those the poll must report
    };
    const Case cases[] = {
        {"--old-radio 30", oldRadioSwitch, {ModuleSlot::OldRadio}},
        {"--plc-gateway 6", [&](sim::PanelSimulator& s) { sim::InstallPlcGateway(s, bus, 6); }, {ModuleSlot::PowerlineHub}},
        {"--hub-devices sample", hubSwitch, {ModuleSlot::RadioHub}},
        {"--old-radio 30 --hub-devices sample",
         [&](sim::PanelSimulator& s) {
             hubSwitch(s);
             oldRadioSwitch(s);
         },
         {ModuleSlot::OldRadio, ModuleSlot::RadioHub}},
        {"--busy-panel",
         [](sim::PanelSimulator& s) {
             s.setStatusBlock(sim::BusyPanelBlock(38, 0));
             sim::ConfigureReportedModules(s, sim::BusyPanelBlock(38, 0));
         },
         {0, 3, ModuleSlot::OldRadio, ModuleSlot::PowerlineHub, ModuleSlot::InputExpander0, ModuleSlot::NfcReader0,
          ModuleSlot::RadioHub}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        SimConnection c;
        c.open(UsbPair, false);
        ASSERT_NO_FATAL_FAILURE(k.apply(*c.simulator));
        const Bytes block = pollBlock(c);
        ASSERT_FALSE(block.empty());
        const std::vector<int> reported = reportedSlots(block);
        for (int slot : k.slots) EXPECT_NE(std::find(reported.begin(), reported.end(), slot), reported.end()) << slot;
        const std::unique_ptr<SettingsRecords> records = c.simulator->records();
        ASSERT_NE(records, nullptr);
        for (int slot : reported) EXPECT_EQ(records->moduleConfig.slot[slot].configured, 1) << "slot " << slot;
        // A keypad the poll reports is a keypad in the settings too.
        for (int slot = 0; slot < 4; ++slot) {
            const uint8_t kind = block[size_t(status::ModuleStatusTable + status::ModuleRecordSize * slot + 8)];
            if (block[size_t(status::ModuleStatusTable + status::ModuleRecordSize * slot)] == 1 && kind == ZoneKeypadVersion)
                EXPECT_EQ(records->moduleConfig.slot[slot].version8, ZoneKeypadVersion) << slot;
        }
        // The program may write these settings back as they are.
        EXPECT_TRUE(InputMapHasNoDuplicates(records->moduleConfig));
        EXPECT_TRUE(OutputMapHasNoDuplicates(records->moduleConfig));
        // The rest is still the new configuration.
        EXPECT_FALSE(Utf8FieldToText(records->inputs.input[0].name, 20).isEmpty());
    }
}

// A simulated panel that keeps its own state (clock, partitions, service mode) on a USB
// link, its other commands answered as the simulator's command panel does.
struct SimulatedPanelState : ::testing::Test {
    sim::SimCommandPanel commands;
    sim::SimPanelState state;
    SimConnection c;
    void SetUp() override {
        c.open(UsbPair, false);
        sim::InstallCommandHandlers(*c.simulator, commands);
        sim::InstallPanelState(*c.simulator, commands, state);
    }
};

TEST_F(SimulatedPanelState, ClockRunsFromTheHostsTimeAndTheClockCommandSetsIt) {

    Bytes block = pollBlock(c);
    ASSERT_FALSE(block.empty());
    EXPECT_TRUE(block[153] & 0x40) << "the clock is set";
    EXPECT_EQ(getU32(block.data() + 72), 255u) << "a quiet panel reports no alarm";
    for (int k = 0; k < 64; ++k)
        EXPECT_EQ(ClassifyTwoWireLine(getU16(block.data() + status::LineValues + 2 * k)), TwoWireReading::Ok)
            << "input " << k + 1 << ": an idle panel's lines are at rest, not shorted";
    const QDateTime first = clockOf(block);
    ASSERT_TRUE(first.isValid());
    EXPECT_LE(std::abs(first.secsTo(QDateTime::currentDateTime())), 5);
    // It runs: a later poll shows a later time.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    QDateTime later = first;
    while (later <= first && std::chrono::steady_clock::now() < deadline) later = clockOf(pollBlock(c));
    EXPECT_GT(later, first);

    // The clock command sets it, and it runs on from there.
    const QDateTime set(QDate(2031, 5, 6), QTime(7, 8, 9));
    EXPECT_EQ(commandWord(c, {13, 31, 5, 6, 7, 8, 9, 0, 3}), 1);
    {
        std::lock_guard l(commands.lock);
        EXPECT_EQ(commands.clock, (Bytes{31, 5, 6, 7, 8, 9, 0, 3}));
    }
    const QDateTime shown = clockOf(pollBlock(c));
    EXPECT_GE(shown, set);
    EXPECT_LE(set.secsTo(shown), 5);

    // A date that does not exist, or a command the panel refuses, changes nothing.
    EXPECT_EQ(commandWord(c, {13, 31, 13, 40, 7, 8, 9, 0, 3}), 1);
    EXPECT_LE(set.secsTo(clockOf(pollBlock(c))), 5);
    {
        std::lock_guard l(commands.lock);
        commands.words[13] = 2;
    }
    EXPECT_EQ(commandWord(c, {13, 20, 1, 1, 0, 0, 0, 0, 4}), 2);
    EXPECT_LE(set.secsTo(clockOf(pollBlock(c))), 5);
}

TEST_F(SimulatedPanelState, SmsCommandsArmAndDisarmThePartitionsAndThePollShowsThem) {
    // Zone 1 has a name, zone 3 a long exit time; user 1 ("4321") may use zone 2 only.
    {
        std::unique_ptr<SettingsRecords> records = c.simulator->records();
        ASSERT_NE(records, nullptr);
        TextToUtf8Field(QStringLiteral("Biuro"), records->zones.zone[0].name, ZoneNameWidth);
        records->zones.zone[2].exitTime = 600;
        c.simulator->setImage(sim::PanelSimulator::BuildImage(c.simulator->config(), records.get()));
        std::lock_guard l(commands.lock);
        uint8_t* user = commands.userCodes.data();
        TextToUtf8Field(QStringLiteral("4321"), user + offsetof(UserRecord, code), UserCodeWidth);
        user[offsetof(UserRecord, rights)] = 1u << UserRight::ZoneS2;
    }
    const QString d = QStringLiteral("rozbrojona"), a = QStringLiteral("uzbrojona"), e = QStringLiteral("czas na wyjście");
    auto states = [](const QString& s1, const QString& s2, const QString& s3, const QString& s4) {
        return QStringLiteral("Biuro: %1, Strefa 2: %2, Strefa 3: %3, Strefa 4: %4").arg(s1, s2, s3, s4);
    };
    struct Step {
        QString text;
        QString reply;
        std::array<uint8_t, 4> codes;   // of the poll after it
    };
    const Step steps[] = {
        {QStringLiteral("1234 stan"), states(d, d, d, d), {3, 3, 3, 3}},
        {QStringLiteral("1234 zal 1"), states(a, d, d, d), {2, 3, 3, 3}},
        {QStringLiteral("0846 zal 2"), QStringLiteral("Błędny kod"), {2, 3, 3, 3}},
        {QStringLiteral("1234 zal 5"), QStringLiteral("Błędny numer strefy"), {2, 3, 3, 3}},
        {QStringLiteral("1234 zal"), QStringLiteral("Błędny numer strefy"), {2, 3, 3, 3}},
        {QStringLiteral("1234 zal 1,2,3,4"), states(a, a, e, a), {2, 2, 5, 2}},
        {QStringLiteral("4321 wyl 1"), QStringLiteral("Brak uprawnień do strefy 1"), {2, 2, 5, 2}},
        {QStringLiteral("4321 WYL 2"), states(a, d, e, a), {2, 3, 5, 2}},
        {QStringLiteral("1234 wyl 1, 3,4"), states(d, d, d, d), {3, 3, 3, 3}},
        {QStringLiteral("1234 restart"), QStringLiteral("ODP: OK"), {3, 3, 3, 3}},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.text.toStdString());
        EXPECT_EQ(smsReply(c, s.text), s.reply);
        const Bytes block = pollBlock(c);
        ASSERT_FALSE(block.empty());
        for (int p = 0; p < 4; ++p) EXPECT_EQ(partitionCodeOf(block, p), s.codes[size_t(p)]) << "partition " << p + 1;
    }
}

TEST_F(SimulatedPanelState, ServiceSwitchPutsThePanelInServiceModeWhenItConfirms) {
    EXPECT_FALSE(pollBlock(c)[153] & 0x01);
    EXPECT_EQ(commandWord(c, {49, 1}), 1);
    EXPECT_TRUE(pollBlock(c)[153] & 0x01);
    EXPECT_EQ(smsReply(c, QStringLiteral("1234 stan")),
              QStringLiteral("Strefa 1: tryb serwisowy, Strefa 2: tryb serwisowy, Strefa 3: tryb serwisowy, Strefa 4: tryb serwisowy"));
    EXPECT_EQ(commandWord(c, {49, 0}), 1);
    EXPECT_FALSE(pollBlock(c)[153] & 0x01);
    {
        std::lock_guard l(commands.lock);
        commands.words[49] = 0;
    }
    EXPECT_EQ(commandWord(c, {49, 1}), 0);
    EXPECT_FALSE(pollBlock(c)[153] & 0x01) << "a refused switch changes nothing";
}
