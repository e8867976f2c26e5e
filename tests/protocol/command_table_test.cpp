// Every command code against the panel simulator: the request that goes out, the reply
// step's texts and sounds, and what lands in the reply buffers.
#include <gtest/gtest.h>

#include <algorithm>

#include "image/bytes.h"
#include "image/texts.h"
#include "protocol/command_table.h"
#include "protocol/hub_status.h"
#include "protocol/lzjb.h"
#include "protocol/monitoring_sms.h"
#include "sim/sim_commands.h"
#include "support/comm_thread_fixture.h"

using namespace kyr;
using namespace kyr::test;
using Bytes = std::vector<uint8_t>;

// The year goes out less 2000, and of the milliseconds only the low byte fits: 500 - 256 = 244.
// The last byte is the weekday; 31 December 2099 is a Thursday, which is 5 when Sunday counts as
// 1.
TEST(CommandTable, ClockRecordOfTheLastSecondOf2099) {
    const QDateTime t(QDate(2099, 12, 31), QTime(23, 59, 59, 500));
    const ClockRecord r = BuildClockRecord(t);
    EXPECT_EQ(Bytes(r.begin(), r.end()), (Bytes{99, 12, 31, 23, 59, 59, 244, 5}));
    // Sunday is 1, Saturday 7.
    EXPECT_EQ(BuildClockRecord(QDateTime(QDate(2024, 6, 2), QTime(0, 0)))[7], 1);
    EXPECT_EQ(BuildClockRecord(QDateTime(QDate(2024, 6, 1), QTime(0, 0)))[7], 7);
}

// The code travels as a single byte, so a larger value would be cut to a different command: 300 -
// 256 = 44, and 256 would become 0. 255 is the highest code the queue takes.
TEST(CommandTable, CodesOutsideOneByteAreRefusedWhenQueued) {
    CommandQueue q;
    EXPECT_FALSE(q.QueueCommand(300, 0));   // would go out as 44, an output switched on
    EXPECT_FALSE(q.QueueCommand(256, 0));
    EXPECT_FALSE(q.QueueCommand(-1, 0));
    EXPECT_TRUE(q.QueueCommand(255, 0));
    EXPECT_EQ(q.CommandQueueCount(), 1);
}

// The helpers build the argument bytes that follow the command code. Fixed fields are filled with
// zeros or cut to their width; the helpers that return bool refuse input the request could not
// carry.
TEST(CommandTable, ArgumentHelpers) {
    const auto f = TextFieldArgs(QStringLiteral("Zażółć"), 50);
    ASSERT_EQ(f.size(), 50u);
    // Windows-1250 uses one byte per letter, so the six letters take bytes 0 to 5 and byte 6 is
    // the first zero of the filling. In UTF-8 the Polish letters would take two bytes each and
    // shift everything after them.
    EXPECT_EQ(f[2], 0xBF);   // ż in Windows-1250
    EXPECT_EQ(f[6], 0);
    EXPECT_EQ(TextFieldArgs(QString(60, QLatin1Char('x')), 50).size(), 50u);
    // Each code is four characters and a zero, so the current and the new code together make 10
    // bytes.
    EXPECT_EQ(MasterCodeArgs(QStringLiteral("1234"), QStringLiteral("5678")),
              (Bytes{'1', '2', '3', '4', 0, '5', '6', '7', '8', 0}));
    Bytes out;
    // The length goes out in two bytes, which end at 65535, so 70000 cannot be expressed; an empty
    // file is refused as well. The name is checked too: F.amr passes, while G.amr and a name with
    // a path do not.
    EXPECT_FALSE(VoiceFileArgs(QByteArray(), QStringLiteral("1.amr"), out));
    EXPECT_FALSE(VoiceFileArgs(QByteArray(70000, 'a'), QStringLiteral("1.amr"), out));
    EXPECT_FALSE(VoiceFileArgs(QByteArray(10, 'a'), QStringLiteral("G.amr"), out));
    EXPECT_FALSE(VoiceFileArgs(QByteArray(10, 'a'), QStringLiteral("../x"), out));
    EXPECT_TRUE(VoiceFileArgs(QByteArray(10, 'a'), QStringLiteral("F.amr"), out));
    // The first argument picks one of the screen sets, and 4 is out of range while 3 is used
    // further down. Packed data may be at most 6000 bytes, and a hub backup must be a whole 3000.
    EXPECT_FALSE(WriteScreensArgs(4, Bytes(10), out));
    EXPECT_FALSE(WriteScreensArgs(0, Bytes(6001), out));
    EXPECT_FALSE(HubRequestArgs(Bytes{3, 15, 0}, out, Bytes(2999)));
}

namespace {

// The simulator keeps a message with the padding of its last block: an end-of-data byte
// and zeros.
Bytes WithoutPadding(Bytes m) {
    // Zeros are dropped from the end first, then one 0x1A. {44, 7, 0x1A, 0, 0} becomes {44, 7}. A
    // zero that belongs to the message stays, because it stands before the 0x1A; without that byte
    // the message is returned unchanged.
    size_t end = m.size();
    while (end > 0 && m[end - 1] == 0) --end;
    if (end > 0 && m[end - 1] == 0x1A) m.resize(end - 1);
    return m;
}

// Joins a command table to the communication thread and to a simulated panel. A test calls go()
// first, then run() for each request, and then looks at the recorded window texts, the hook calls
// and table.data. By the time run() returns normally the reply step has ended, which is why the
// tests read table.data without a lock. Fields of the panel are touched under panel.lock, since
// the simulator works with them as well.
struct CommandFixture : CommThreadFixture {
    CommandTable table;
    sim::SimCommandPanel panel;
    // Guards hookCalls and savedBackups, which the hooks fill while the test body reads them.
    std::mutex hookLock;
    // Nothing empties this list during a test, so called() stays true after the first call. A
    // check that a hook was not called must therefore come before the step that calls it.
    QStringList hookCalls;
    std::vector<std::array<uint8_t, HubBackupSize>> savedBackups;

    void note(const QString& s) {
        std::lock_guard l(hookLock);
        hookCalls << s;
    }
    // Prints what is waiting by taking it, so the queue is empty afterwards. run() uses it only
    // when a request was refused.
    void dump() {
        std::fprintf(stderr, "queue %d:", queue.CommandQueueCount());
        while (queue.CommandQueueCount() > 0) std::fprintf(stderr, " q%d", queue.TakeCommand().command);
        std::fprintf(stderr, "\n");
    }
    bool called(const QString& s) {
        std::lock_guard l(hookLock);
        return hookCalls.contains(s);
    }

    void go(sim::SimConfig config = sim::SimConfig(), bool usb = true,
            sim::SimFraming framing = sim::SimFraming::Xmodem) {
        // Plain XMODEM is for the USB link; over a network the default framing is replaced by the
        // enciphered one, so that go(config, false) is enough. A framing given explicitly as
        // something else is kept.
        if (!usb && framing == sim::SimFraming::Xmodem) framing = sim::SimFraming::XmodemEnciphered;
        // Short pauses keep the tests quick. A test that needs the real ones puts them back after
        // go().
        table.timings = CommandTableTimings{50, 20, 20, 5, 5};
        auto& h = table.hooks;
        h.RefreshEventList = [this] { note(QStringLiteral("events")); };
        h.RefreshScanWindow = [this] { note(QStringLiteral("scan")); };
        h.DecodeHubStatus = [this] { note(QStringLiteral("hub")); };
        h.RefreshUserCodes = [this] { note(QStringLiteral("users")); };
        h.UserCodesDeleted = [this] { note(QStringLiteral("usersDeleted")); };
        h.RefreshScreenConfig = [this] { note(QStringLiteral("screens")); };
        // Stores the block itself instead of a note, so the tests can check its bytes and count
        // how many backups were handed over.
        h.SaveHubBackup = [this](const std::array<uint8_t, HubBackupSize>& b) {
            std::lock_guard l(hookLock);
            savedBackups.push_back(b);
        };
        h.ShowFirmwareInfo = [this](const Bytes&) { note(QStringLiteral("firmware")); };
        h.FirmwareUpdateProgress = [this] { note(QStringLiteral("updating")); };
        h.AppendFirmwareInfo = [this](const QString& s) { note(QStringLiteral("fw:") + s); };
        h.AppendNetMonitor = [this](const QString& s) { note(QStringLiteral("net:") + s); };
        h.AppendSmsBox = [this](const QString& s) { note(QStringLiteral("sms:") + s); };
        h.ShowBusDiagnostics = [this](const QString& s) { note(QStringLiteral("bus:") + s); };
        h.ClearDiagnosticSwitch = [this] { note(QStringLiteral("engOff")); };
        h.RevertServiceSwitch = [this](bool on) { note(QStringLiteral("serviceBack:%1").arg(on)); };
        // Stands in for the window's grid with a recognisable pattern: byte k is k * 7 cut to one
        // byte. Byte 1 is 7 and byte 100 is 700 - 512 = 188, so a test can tell that a written
        // block came from here.
        h.GridToUserCodes = [] {
            std::array<uint8_t, UserCodeBlockSize> a{};
            for (size_t k = 0; k < a.size(); ++k) a[k] = uint8_t(k * 7);
            return a;
        };
        // The hooks and timings are set before this call, so the table is complete when the
        // callback installs it in the communication object.
        start(config, usb, framing,
              [this](Komunikacja& k) { InstallCommandTable(k, table); });
        sim::InstallCommandHandlers(*simulator, panel);
        // A failed ASSERT leaves only go() and not the test that called it; a test that must stop
        // there asks HasFatalFailure() itself.
        ASSERT_TRUE(linkedUp());
    }

    // Queues a request and waits until the simulator got it and the poll after it: the
    // thread sends that poll only once the reply step has ended.
    std::vector<uint8_t> run(int32_t code, int32_t parameter = 0, const Bytes& args = {}) {
        // Marks where the new messages begin. Without it the search below could find the same
        // command from an earlier run().
        const size_t before = simulator->messages().size();
        // As the windows do: empty the queue, then queue the request.
        queue.ClearCommandQueue();
        if (!queue.QueueCommand(code, parameter, args)) {
            dump();
            ADD_FAILURE() << "refused " << code;
        }
        Bytes sent;
        // The first message after the mark that is neither empty nor a poll is taken as the
        // request; the wait then goes on until a poll follows it. run() is therefore no use for
        // sending a poll, nor for a request that is expected to stay off the link, as both would
        // wait until the time limit.
        EXPECT_TRUE(WaitUntil([&] {
            const auto m = simulator->messages();
            size_t k = before;
            while (k < m.size() && (m[k].empty() || m[k][0] == CmdStatusPoll)) ++k;
            if (k >= m.size()) return false;
            sent = WithoutPadding(m[k]);
            for (size_t j = k + 1; j < m.size(); ++j)
                if (!m[j].empty() && m[j][0] == CmdStatusPoll) return true;
            return false;
        })) << [&] {
            // Google Test evaluates this text only when the wait failed: the codes that went out
            // and the problems the simulator noted.
            std::string out;
            for (int c : codes()) out += std::to_string(c) + " ";
            for (const auto& p : simulator->problems()) out += "\n" + p.toStdString();
            return out;
        }();
        return sent;
    }
    // The counters grow through the whole test, so callers remember the value before a step and
    // compare with it afterwards.
    int beeps(bool info) { return window.count(info ? &RecordingCommWindow::infoBeeps : &RecordingCommWindow::errorBeeps); }
};

// code is what gets queued and sentCode the byte expected on the link. They can differ: the
// monitoring test SMS goes out as 19, just like the ordinary test SMS. goodWord is the status word
// that means success for this command, 1 or 48.
struct WordCase {
    const char* name;
    int32_t code;
    int32_t sentCode;
    int32_t goodWord;
    QString good, bad;
};

} // namespace

// Each command runs twice: first with the panel's own answer, which must give the good text and an
// info beep without an error beep, then with a forced wrong word, which must give the bad text and
// an error beep.
TEST_F(CommandFixture, StatusWordCommandsShowTheirTextsAndSounds) {
    go();
    const WordCase cases[] = {
        {"clear events", CmdClearEvents, 5, 1, Tr(QStringLiteral("MSG_events_cleared")), Tr(QStringLiteral("MSG_events_clear_failed"))},
        {"clock", CmdSetClock, 13, 1, Ids(590), Tr(QStringLiteral("MSG_clock_failed"))},
        {"email", CmdTestEmail, 15, 1, Tr(QStringLiteral("IDS_86a")), Tr(QStringLiteral("IDS_588a"))},
        {"diag on", CmdDiagnosticsOn, 16, 1, Ids(585), Tr(QStringLiteral("MSG_diagnostics_failed"))},
        {"diag off", CmdDiagnosticsOff, 17, 1, Ids(586), Tr(QStringLiteral("MSG_diagnostics_failed"))},
        {"sim pin", CmdSetSimPin, 18, 1, Ids(589), Tr(QStringLiteral("MSG_sim_pin_failed"))},
        {"sms", CmdTestSms, 19, 1, Ids(86), Ids(588)},
        {"monitoring sms", CmdMonitoringTestSms, 19, 1, Ids(86), Ids(588)},
        {"keyfob", CmdKeyfobReceiver, 21, 48, Ids(1008), Ids(592)},
        {"master code", CmdChangeMasterCode, 29, 1, Tr(QStringLiteral("MSG_master_code_changed")), Tr(QStringLiteral("MSG_master_code_failed"))},
        {"reset codes", CmdResetUserCodes, 30, 1, Ids(593), Ids(594)},
        {"call", CmdCallTest, 38, 1, Ids(535), Ids(536)},
        {"modem", CmdRestartModem, 46, 1, Ids(602), Tr(QStringLiteral("MSG_modem_restart_failed"))},
        {"network", CmdRestartNetworkModule, 70, 1, Ids(581), Tr(QStringLiteral("MSG_network_restart_failed"))},
        {"io", CmdIoModule, 77, 48, Tr(QStringLiteral("MSG_io_settings_sent")), Ids(592)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes args;
        if (c.code == CmdIoModule) args = {IoSendSettings, 0};
        // The panel changes its master code only for the right current one.
        if (c.code == CmdChangeMasterCode) args = MasterCodeArgs(QStringLiteral("1234"), QStringLiteral("5678"));
        int info = beeps(true), error = beeps(false);
        const Bytes sent = run(c.code, 0, args);
        ASSERT_FALSE(sent.empty());
        EXPECT_EQ(sent[0], c.sentCode);
        EXPECT_TRUE(window.hasMessage(c.good));
        EXPECT_GT(beeps(true), info);
        EXPECT_EQ(beeps(false), error);
        // A wrong word is a failure like a missing one (48 for 1, 1 for 48).
        {
            std::lock_guard l(panel.lock);
            // The forced word is looked up by the byte sent, not by the queued code. Swapping 1
            // and 48 shows that each command compares with its own success word and does not
            // accept the other's.
            panel.words[c.sentCode] = c.goodWord == 1 ? 48 : 1;
        }
        info = beeps(true);
        error = beeps(false);
        run(c.code, 0, args);
        EXPECT_TRUE(window.hasMessage(c.bad));
        EXPECT_GT(beeps(false), error);
        std::lock_guard l(panel.lock);
        // The entry has to go before the next case: the two SMS commands share byte 19, and the
        // second would otherwise start with the failure word of the first.
        panel.words.erase(c.sentCode);
    }
    EXPECT_TRUE(called(QStringLiteral("engOff")));
}

// Byte 0 is the command code, followed by the parameter or the arguments in the form each command
// defines. run() has already removed the padding, so whole messages can be compared.
TEST_F(CommandFixture, RequestLayouts) {
    go();
    EXPECT_EQ(run(CmdOutputOn, 7), (Bytes{44, 7}));
    EXPECT_EQ(run(CmdOutputOff, 3), (Bytes{45, 3}));
    EXPECT_EQ(run(CmdNfcRelay, 2), (Bytes{54, 2}));
    EXPECT_EQ(run(CmdDeletePairedPhones, 1), (Bytes{55, 1}));
    // Only the bytes the command defines are sent: four of the five arguments here and two of the
    // four for the calibration below.
    EXPECT_EQ(run(CmdShutterControl, 0, {1, 2, 3, 4, 5}), (Bytes{50, 1, 2, 3, 4}));
    EXPECT_EQ(run(CmdCalibrateShutters, 0, {1, 2, 3, 4}), (Bytes{51, 1, 2}));
    EXPECT_EQ(run(CmdNfcTag, 0, {9, 8}), (Bytes{53, 9, 8}));
    EXPECT_EQ(run(CmdSaveModules), (Bytes{26}));
    EXPECT_EQ(run(CmdOpenBolt), (Bytes{33}));
    // Codes the table does not know go out as their byte alone; nothing is read after them.
    EXPECT_EQ(run(200, 0), (Bytes{200}));
    // The parameter 5 is dropped as well, since the table has no layout that would place it.
    EXPECT_EQ(run(255, 5), (Bytes{255}));
    EXPECT_EQ(run(9, 5), (Bytes{9}));
    // The SMS text travels in a 50-byte field; the monitoring test as a test SMS.
    const Bytes sms = run(CmdTestSms, 0, TextFieldArgs(QStringLiteral("test"), 50));
    // One code byte and the 50-byte field. The field keeps its full width although the text has
    // only four letters.
    ASSERT_EQ(sms.size(), 51u);
    EXPECT_EQ(sms[0], 19);
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(sms.data() + 1), 5), QByteArray("test\0", 5));
    const Bytes email = run(CmdTestEmail);
    // No arguments were given, so this text is supplied by the program. The comparison reads up to
    // the first zero, which the message must therefore contain.
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(email.data() + 1)), QByteArray("E-mail test"));
    const Bytes master = run(CmdChangeMasterCode, 0, MasterCodeArgs(QStringLiteral("1234"), QStringLiteral("9876")));
    // The code byte and two fields of five: 1 + 5 + 5 = 11.
    EXPECT_EQ(Bytes(master.begin(), master.begin() + 11), (Bytes{29, '1', '2', '3', '4', 0, '9', '8', '7', '6', 0}));
    const Bytes clock = run(CmdSetClock, 0, {99, 12, 31, 23, 59, 59, 244, 5});
    EXPECT_EQ(Bytes(clock.begin(), clock.begin() + 9), (Bytes{13, 99, 12, 31, 23, 59, 59, 244, 5}));
    std::lock_guard l(panel.lock);
    // The panel keeps the eight bytes of the clock record without the command code.
    EXPECT_EQ(panel.clock, (Bytes{99, 12, 31, 23, 59, 59, 244, 5}));
}

// run() does not fit here, because it waits for a request to appear on the link and these must
// not.
TEST_F(CommandFixture, TestMessagesAreNotSentOnARemoteLinkAndTheUserIsTold) {
    go(sim::SimConfig(), false);
    for (int32_t code : {int32_t(CmdTestEmail), CmdTestSms, CmdMonitoringTestSms}) {
        const int polls = window.pollCount();
        ASSERT_TRUE(queue.QueueCommand(code, 0));
        // Two further polls are awaited, not one: the first may already have been under way when
        // the request was queued, while the second comes after the thread had its turn with the
        // queue.
        ASSERT_TRUE(WaitUntil([&] { return window.pollCount() > polls + 1; }));
    }
    const auto c = codes();
    // Reads the whole list of codes that went out, so a message sent for one of the three under
    // another of these codes would be noticed too.
    EXPECT_TRUE(std::none_of(c.begin(), c.end(), [](int x) { return x == 15 || x == 19 || x == 27; }));
    EXPECT_TRUE(window.hasMessage(Tr(QStringLiteral("MSG_cmd_not_on_remote"))));
}

// A word of 2 in place of the panel's usual answer counts as a failure. The window's switch is
// then handed back through RevertServiceSwitch, besides the text and the error beep.
TEST_F(CommandFixture, ServiceModeThatDidNotTakeEffectGoesBack) {
    go();
    EXPECT_EQ(run(CmdServiceMode, 1), (Bytes{49, 1}));
    // Checked before the failing run, since a recorded hook call stays on the list.
    EXPECT_FALSE(called(QStringLiteral("serviceBack:1")));
    {
        std::lock_guard l(panel.lock);
        panel.words[49] = 2;
    }
    const int error = beeps(false);
    run(CmdServiceMode, 1);
    EXPECT_TRUE(called(QStringLiteral("serviceBack:1")));
    EXPECT_TRUE(window.hasMessage(Tr(QStringLiteral("MSG_service_mode_failed"))));
    EXPECT_GT(beeps(false), error);
}

// Events are 64-byte records and arrive 50 to a packet, so 120 events take packets of 50, 50 and
// 20. The records compared are the first and last of the first packet, the first of the second and
// the last of all.
TEST_F(CommandFixture, EventLogOf120EventsArrivesInThreePackets) {
    go();
    EXPECT_EQ(run(CmdReadEvents, 1), (Bytes{4, 1}));
    ASSERT_TRUE(WaitUntil([&] { return called(QStringLiteral("events")); }));
    EXPECT_EQ(table.data.events.count, 120);
    for (int r : {0, 49, 50, 119}) {
        const auto expected = sim::SimCommandPanel::EventRecordFor(r);
        EXPECT_TRUE(std::equal(expected.begin(), expected.end(), table.data.events.records.begin() + r * 64)) << r;
    }
    // The byte lies in the record after the last one, which must stay untouched.
    EXPECT_EQ(table.data.events.records[120 * 64 + 7], 0);
    std::lock_guard l(window.lock);
    EXPECT_TRUE(window.messages.contains(Ids(560) + QStringLiteral("120")));
    // Progress is counted in whole packets, so it ends at 3 x 50 = 150 although only 120 events
    // exist.
    EXPECT_TRUE(window.messages.contains(Ids(562) + QStringLiteral("150")));
    EXPECT_TRUE(window.messages.contains(Ids(563)));
}

TEST_F(CommandFixture, EventCountBeyondTheBufferIsRefused) {
    go();
    {
        std::lock_guard l(panel.lock);
        panel.eventCount = 11501;
    }
    // An old count is planted first. After the refusal it must read 0, or the window would list
    // records left from an earlier log.
    table.data.events.count = 5;
    run(CmdReadEvents, 1);
    ASSERT_TRUE(WaitUntil([&] { return window.hasMessage(Ids(561)); }));
    EXPECT_EQ(table.data.events.count, 0);
    EXPECT_FALSE(called(QStringLiteral("events")));
}

// One packet announces more bytes than came with it. The whole log is given up: the count is 0 and
// the event list is not refreshed, with the same text as for a count that is too large.
TEST_F(CommandFixture, PacketLengthBeyondTheBytesReceivedIsAFailure) {
    go();
    {
        std::lock_guard l(panel.lock);
        panel.badPacket = 1;
    }
    run(CmdReadEvents, 1);
    ASSERT_TRUE(WaitUntil([&] { return window.hasMessage(Ids(561)); }));
    EXPECT_EQ(table.data.events.count, 0);
    EXPECT_FALSE(called(QStringLiteral("events")));
}

// The scan table is compared at byte 1259, far beyond the first 256, so a reply cut short would
// show. The expected value is 1259 - 1024 = 235.
TEST_F(CommandFixture, ModuleScanAfterItsDelay) {
    go();
    {
        std::lock_guard l(panel.lock);
        for (size_t k = 0; k < panel.moduleScan.size(); ++k) panel.moduleScan[k] = uint8_t(k);
    }
    EXPECT_EQ(run(CmdScanModules, 1), (Bytes{7, 1}));
    EXPECT_TRUE(called(QStringLiteral("scan")));
    EXPECT_EQ(table.data.moduleScan[1259], uint8_t(1259));
    EXPECT_TRUE(window.hasMessage(Ids(596)));
}

namespace {

// A command whose answer the program asks for only after a pause of its own.
struct PausedAnswerCase {
    const char* name;
    int32_t code;
    char panelKind;
    const char* hook;    // what the reply step hands the window when the answer came
};

// Google Test prints the case through this function; otherwise a failure would show the raw bytes
// of the struct.
void PrintTo(const PausedAnswerCase& c, std::ostream* os) { *os << c.name; }

// Takes go() and run() from the fixture and adds the case as a test parameter.
struct PausedAnswer : CommandFixture, ::testing::WithParamInterface<PausedAnswerCase> {};

} // namespace

TEST_P(PausedAnswer, ThePanelWaitsOutTheProgramsOwnPause) {
    const PausedAnswerCase c = GetParam();
    // The panel's ordinary exchange wait is made far shorter than the pause, and the
    // program keeps its real one: an answer that gave up early would be lost.
    sim::SimConfig config;
    config.panelKind = c.panelKind;
    // 300 ms against a pause of at least 1000 ms, so a panel that used its ordinary wait would
    // have given up before the program asked for the answer.
    config.exchangeTimeoutMs = 300;
    go(config);
    if (HasFatalFailure()) return;
    // This must come after go(), which sets the short pauses.
    table.timings = CommandTableTimings();
    // Guards the premise of the test: with a pause below the exchange wait it would pass without
    // showing anything. The scan and the ping have separate delays.
    ASSERT_GE(c.code == CmdScanModules ? table.timings.scanDelayMs : table.timings.pingDelayMs, 1000);
    run(c.code);
    EXPECT_TRUE(called(QString::fromLatin1(c.hook)));
    // The simulator notes this problem when it gives up on the receiver, so its absence shows that
    // the panel was still waiting.
    EXPECT_FALSE(simulator->problems().contains(QStringLiteral("send: the receiver did not ask")))
        << simulator->problems().join(QStringLiteral(" | ")).toStdString();
}

// The ping case needs a panel of kind 'y', since the default panel gives no ping text. The lambda
// turns the case name into the test name.
INSTANTIATE_TEST_SUITE_P(CommandTable, PausedAnswer,
                         ::testing::Values(PausedAnswerCase{"ModuleBusScan", CmdScanModules, 'z', "scan"},
                                           PausedAnswerCase{"PingTest", CmdPingTest, 'y', "net:LTE OK"}),
                         [](const ::testing::TestParamInfo<PausedAnswerCase>& i) { return std::string(i.param.name); });

TEST_F(CommandFixture, ShortScanLeavesTheTableAsItWas) {
    go();
    // A filling the panel does not send. If the 1000 bytes that arrive were copied before their
    // number is checked, the first part of the table would no longer be 0x5A.
    table.data.moduleScan.fill(0x5A);
    {
        std::lock_guard l(panel.lock);
        panel.moduleScan.assign(1000, 1);
    }
    run(CmdScanModules, 0);
    EXPECT_TRUE(window.hasMessage(Ids(597)));
    EXPECT_FALSE(called(QStringLiteral("scan")));
    EXPECT_TRUE(std::all_of(table.data.moduleScan.begin(), table.data.moduleScan.end(), [](uint8_t b) { return b == 0x5A; }));
}

TEST_F(CommandFixture, HubBackupReadMustBeExactly3000Bytes) {
    go();
    {
        std::lock_guard l(panel.hubBackup.lock);
        for (size_t k = 0; k < 3000; ++k) panel.hubBackup.block[k] = uint8_t(k * 3);
    }
    Bytes args;
    ASSERT_TRUE(HubRequestArgs({2, HubReadBackup}, args));
    run(CmdHubRequest, 0, args);
    ASSERT_TRUE(WaitUntil([&] { std::lock_guard l(hookLock); return savedBackups.size() == 1; }));
    // The last byte of the block: 2999 * 3 = 8997, which leaves 37 in one byte.
    EXPECT_EQ(savedBackups[0][2999], uint8_t(2999 * 3));
    EXPECT_TRUE(window.hasMessage(Tr(QStringLiteral("MSG_hub_backup_received"))));
    {
        std::lock_guard l(panel.hubBackup.lock);
        // From here the panel sends too few bytes. The short block must not reach SaveHubBackup,
        // so the number of saved backups stays at 1.
        panel.hubBackup.fault = sim::HubBackupFault::Short;
    }
    run(CmdHubRequest, 0, args);
    EXPECT_TRUE(window.hasMessage(Tr(QStringLiteral("MSG_hub_backup_incomplete"))));
    std::lock_guard l(hookLock);
    EXPECT_EQ(savedBackups.size(), 1u);
}

TEST_F(CommandFixture, HubBackupWriteAndAnOrdinaryAnswer) {
    go();
    Bytes backup(3000);
    for (size_t k = 0; k < backup.size(); ++k) backup[k] = uint8_t(k + 1);
    // The 3000 bytes travel in the queued arguments, yet the request itself is only three bytes
    // long; the block follows it as a separate transfer.
    Bytes args;
    ASSERT_TRUE(HubRequestArgs({2, HubWriteBackup}, args, backup));
    {
        // The text of a sent backup shows with the hub's answer.
        std::lock_guard l(panel.lock);
        panel.hubAnswer = Bytes(120, 0);
        // An answer of kind '1' has no text of its own, so it cannot be confused with the text for
        // the sent backup.
        panel.hubAnswer[0] = '1';
    }
    EXPECT_EQ(run(CmdHubRequest, 0, args), (Bytes{22, 2, HubWriteBackup}));
    // The block goes out after the request, so the test waits until the panel has it whole before
    // comparing.
    ASSERT_TRUE(WaitUntil([&] { std::lock_guard l(panel.hubBackup.lock); return panel.hubBackup.written.size() == 3000; }));
    {
        std::lock_guard b(panel.hubBackup.lock);
        EXPECT_EQ(panel.hubBackup.written, backup);
        EXPECT_EQ(panel.hubBackup.block, backup);   // the hub keeps what was written
    }
    {
        std::lock_guard l(panel.lock);
        panel.hubAnswer[0] = '4';
        // The last of the 110 bytes that hubStatusCopy holds, so finding it there shows that the
        // copy was filled to its end.
        panel.hubAnswer[109] = 0x77;
    }
    EXPECT_TRUE(window.hasMessage(Tr(QStringLiteral("MSG_hub_backup_sent"))));
    ASSERT_TRUE(HubRequestArgs({3, 7, 1}, args));
    run(CmdHubRequest, 0, args);
    EXPECT_TRUE(called(QStringLiteral("hub")));
    EXPECT_EQ(table.data.hubStatusCopy[109], 0x77);
    EXPECT_TRUE(window.hasMessage(Tr(QStringLiteral("MSG_hub_settings_read"))));
}

TEST_F(CommandFixture, EachQueuedRequestKeepsItsOwnArguments) {
    go();
    // The radio page fills one buffer for both requests; the first must not turn into the second.
    Bytes radio(24, 0);
    radio[0] = 5;   // delete one detector
    radio[1] = 3;
    const int polls = window.pollCount();
    ASSERT_TRUE(WaitUntil([&] { return window.pollCount() > polls; }));
    // Queued directly, because run() empties the queue before each request and waits for it to
    // finish, and then the two would not be waiting together.
    ASSERT_TRUE(queue.QueueCommand(CmdOldRadioRequest, 0, radio));
    radio[0] = 4;   // delete all detectors
    radio[1] = 0;
    ASSERT_TRUE(queue.QueueCommand(CmdOldRadioRequest, 0, radio));
    ASSERT_TRUE(WaitUntil([&] { return window.hasMessage(Ids(1006)); }));
    std::vector<Bytes> sent;
    // The code, the radio command and the detector number are enough to tell the two requests
    // apart.
    for (const auto& m : simulator->messages())
        if (m[0] == CmdOldRadioRequest) sent.push_back(Bytes(m.begin(), m.begin() + 3));
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0], (Bytes{24, 5, 3}));
    EXPECT_EQ(sent[1], (Bytes{24, 4, 0}));
    EXPECT_TRUE(window.hasMessage(Ids(1007)));
}

TEST_F(CommandFixture, UserCodesRoundTrip) {
    go();
    {
        std::lock_guard l(panel.lock);
        // Each byte depends on its position, so a shifted block would show. For the last one, 923
        // is 0x39B, and 0x9B ^ 0x5C = 0xC7.
        for (size_t k = 0; k < 924; ++k) panel.userCodes[k] = uint8_t(k ^ 0x5C);
    }
    const Bytes read = run(CmdReadUserCodes, 0, MasterCodeArgs(QStringLiteral("1234")));
    EXPECT_EQ(Bytes(read.begin(), read.begin() + 6), (Bytes{72, '1', '2', '3', '4', 0}));
    ASSERT_TRUE(called(QStringLiteral("users")));
    EXPECT_EQ(table.data.userCodes[923], uint8_t(923 ^ 0x5C));
    EXPECT_TRUE(window.hasMessage(Tr(QStringLiteral("MSG_user_codes_read"))));
    run(CmdWriteUserCodes, 0, MasterCodeArgs(QStringLiteral("1234")));
    ASSERT_TRUE(WaitUntil([&] { std::lock_guard l(panel.lock); return panel.writtenUserCodes.size() == 924; }));
    {
        std::lock_guard l(panel.lock);
        // 188, from the pattern of GridToUserCodes. The write takes its block from the window's
        // grid and does not send back what was read just before.
        EXPECT_EQ(panel.writtenUserCodes[100], uint8_t(700));
    }
    EXPECT_TRUE(window.hasMessage(Tr(QStringLiteral("MSG_user_codes_written"))));
    // A refused master code: the grid is not read, nothing is sent.
    {
        std::lock_guard l(panel.lock);
        // Word 2 refuses both commands whatever master code they bring.
        panel.words[73] = 2;
        panel.words[72] = 2;
    }
    run(CmdWriteUserCodes, 0, MasterCodeArgs(QStringLiteral("0000")));
    EXPECT_TRUE(window.hasMessage(Tr(QStringLiteral("MSG_user_codes_write_failed"))));
    run(CmdReadUserCodes, 0, MasterCodeArgs(QStringLiteral("0000")));
    EXPECT_TRUE(window.hasMessage(Tr(QStringLiteral("MSG_user_codes_read_failed"))));
}

// The panel answers the user-code commands only to its master code.
TEST_F(CommandFixture, UserCodeCommandsAgainstThePanelsMasterCode) {
    go();
    {
        std::lock_guard l(panel.lock);
        for (size_t k = 0; k < 924; ++k) panel.userCodes[k] = uint8_t(k + 1);
    }
    // A wrong code: the block stays as it was and the window is not refreshed.
    table.data.userCodes.fill(0x77);
    EXPECT_EQ(run(CmdReadUserCodes, 0, MasterCodeArgs(QStringLiteral("4321"))), (Bytes{72, '4', '3', '2', '1', 0}));
    // The panel's answer says the code was wrong, and so does the program.
    EXPECT_TRUE(window.hasMessage(Tr(QStringLiteral("MSG_user_codes_wrong_master"))));
    // The general failure text belongs to other refusals, such as the word 2 forced in the round
    // trip test. Showing it here would mean the two answers are no longer told apart.
    EXPECT_FALSE(window.hasMessage(Tr(QStringLiteral("MSG_user_codes_read_failed"))));
    EXPECT_FALSE(called(QStringLiteral("users")));
    EXPECT_EQ(table.data.userCodes[0], 0x77);

    // The change of the master code: current code, then the new one, 4 characters each.
    EXPECT_EQ(run(CmdChangeMasterCode, 0, MasterCodeArgs(QStringLiteral("1234"), QStringLiteral("5678"))),
              (Bytes{29, '1', '2', '3', '4', 0, '5', '6', '7', '8', 0}));
    EXPECT_TRUE(window.hasMessage(Tr(QStringLiteral("MSG_master_code_changed"))));
    // The panel now holds 5678, so 1234 is no longer the right current code. The request still
    // goes out at its full 11 bytes; it is the panel that refuses, and its code stays 5678.
    EXPECT_EQ(run(CmdChangeMasterCode, 0, MasterCodeArgs(QStringLiteral("1234"), QStringLiteral("1111"))).size(), 11u);
    EXPECT_TRUE(window.hasMessage(Tr(QStringLiteral("MSG_master_code_failed"))));
    {
        std::lock_guard l(panel.lock);
        EXPECT_EQ(panel.users.masterCode, QByteArray("5678"));
    }
    EXPECT_EQ(run(CmdWriteUserCodes, 0, MasterCodeArgs(QStringLiteral("5678"))), (Bytes{73, '5', '6', '7', '8', 0}));
    EXPECT_TRUE(window.hasMessage(Tr(QStringLiteral("MSG_user_codes_written"))));
    run(CmdReadUserCodes, 0, MasterCodeArgs(QStringLiteral("5678")));
    ASSERT_TRUE(called(QStringLiteral("users")));
    // Byte 1 of the grid pattern is 1 * 7, so the block written a moment ago has made the way to
    // the panel and back.
    EXPECT_EQ(table.data.userCodes[1], uint8_t(7));   // what the write sent

    // A reset the panel refuses keeps the window's codes.
    {
        std::lock_guard l(panel.lock);
        panel.users.refuseReset = true;
    }
    EXPECT_EQ(run(CmdResetUserCodes), (Bytes{30}));
    EXPECT_TRUE(window.hasMessage(Ids(594)));
    // A refused reset must leave the window's codes alone. This stands before the accepted reset,
    // after which the hook call stays recorded.
    EXPECT_FALSE(called(QStringLiteral("usersDeleted")));
    {
        std::lock_guard l(panel.lock);
        panel.users.refuseReset = false;
    }
    run(CmdResetUserCodes);
    EXPECT_TRUE(window.hasMessage(Ids(593)));
    EXPECT_TRUE(called(QStringLiteral("usersDeleted")));
    std::lock_guard l(panel.lock);
    // An accepted reset does two things in the panel: it returns the master code from 5678 to 1234
    // and fills the user codes with zeros.
    EXPECT_EQ(panel.users.masterCode, QByteArray("1234"));
    EXPECT_TRUE(std::all_of(panel.userCodes.begin(), panel.userCodes.end(), [](uint8_t b) { return b == 0; }));
}

TEST_F(CommandFixture, AShortUserCodeBlockChangesNothing) {
    go();
    {
        std::lock_guard l(panel.lock);
        // 100 bytes fewer than the 924 of a full block. The panel's bytes are 9 and the program's
        // 0x55, so even a partial copy would be visible in the first byte.
        panel.users.readBytes = 824;
        std::fill(panel.userCodes.begin(), panel.userCodes.end(), uint8_t(9));
    }
    table.data.userCodes.fill(0x55);
    run(CmdReadUserCodes, 0, MasterCodeArgs(QStringLiteral("1234")));
    EXPECT_TRUE(window.hasMessage(Tr(QStringLiteral("MSG_user_codes_read_failed"))));
    EXPECT_FALSE(called(QStringLiteral("users")));
    EXPECT_EQ(table.data.userCodes[0], 0x55);
}

TEST_F(CommandFixture, NfcTagRequestsReachThePanel) {
    go();
    const uint8_t add[] = {1, 5};
    ASSERT_TRUE(queue.QueueCommand(CmdNfcTag, 0, add));
    // The next run() empties the queue, so the first request must have reached the panel before it
    // starts.
    ASSERT_TRUE(WaitUntil([&] { std::lock_guard l(panel.lock); return panel.users.nfcRequests.size() == 1; }));
    run(CmdNfcTag, 0, {0, 0});
    ASSERT_TRUE(WaitUntil([&] { std::lock_guard l(panel.lock); return panel.users.nfcRequests.size() == 2; }));
    std::lock_guard l(panel.lock);
    EXPECT_EQ(panel.users.nfcRequests[0], (std::array<uint8_t, 2>{1, 5}));
    EXPECT_EQ(panel.users.nfcRequests[1], (std::array<uint8_t, 2>{0, 0}));
    // The user records are 28 bytes long. Request {1, 5} marks the fifth one, index 4, in bit 0 of
    // its last byte: 4 * 28 + 27 = 139.
    EXPECT_EQ(panel.userCodes[4 * 28 + 27] & 1, 1);
    EXPECT_EQ(simulator->statusBlock()[169], 200);   // the master user's tag deleted
}

TEST_F(CommandFixture, AVoiceUploadBrokenOffIsReported) {
    go();
    {
        std::lock_guard l(panel.lock);
        // 3000 bytes need three parts of at most 1024, so the link breaks with two still to go.
        // Only the failure text may appear, not the one for a finished upload.
        panel.users.dropVoiceAfterFirstPart = true;
    }
    Bytes args;
    ASSERT_TRUE(VoiceFileArgs(QByteArray(3000, '#'), QStringLiteral("F.amr"), args));
    queue.QueueCommand(CmdSendVoiceFile, 0, args);
    ASSERT_TRUE(WaitUntil([&] { return window.hasMessage(Tr(QStringLiteral("MSG_voice_send_failed"))); }));
    EXPECT_FALSE(window.hasMessage(Tr(QStringLiteral("MSG_voice_sent"))));
    std::lock_guard l(panel.lock);
    ASSERT_EQ(panel.users.voiceRequests.size(), 1u);
    // The request as the panel keeps it, without the code byte: the length with its low byte
    // first, 0x0BB8 = 3000, and the name in a field of nine bytes filled with zeros.
    EXPECT_EQ(panel.users.voiceRequests[0], (Bytes{0xB8, 0x0B, 'F', '.', 'a', 'm', 'r', 0, 0, 0, 0}));
}

// A set for a large panel has 3888 bytes. Reading stores it unpacked in its own slot, and writing
// sends it packed with LZJB.
TEST_F(CommandFixture, ScreensRoundTrip) {
    go();
    Bytes set(3888);
    for (size_t k = 0; k < set.size(); ++k) set[k] = uint8_t(k % 97);
    {
        std::lock_guard l(panel.lock);
        panel.screenSet = set;
    }
    EXPECT_EQ(run(CmdReadScreens, 0, ReadScreensArgs(2, true)), (Bytes{74, 2, 1}));
    ASSERT_TRUE(called(QStringLiteral("screens")));
    // Slots are 3888 bytes apart, so set 2 begins at 7776.
    EXPECT_TRUE(std::equal(set.begin(), set.end(), table.data.screens.begin() + 2 * 3888));
    EXPECT_TRUE(window.hasMessage(Ids(566)));

    // The same set does not fit a small panel: a failure, and its screens stay as they were.
    run(CmdReadScreens, 0, ReadScreensArgs(1, false));
    EXPECT_TRUE(window.hasMessage(Tr(QStringLiteral("MSG_screens_read_failed"))));
    EXPECT_TRUE(std::all_of(table.data.screens.begin() + 3888, table.data.screens.begin() + 2 * 3888, [](uint8_t b) { return b == 0; }));

    Bytes packed(6000);
    const uint32_t n = LzjbCompress(set.data(), packed.data(), uint32_t(set.size()), uint32_t(packed.size()));
    ASSERT_GT(n, 0u);
    // The buffer is cut to the packed length because WriteScreensArgs gets no other length; the
    // request then carries it as n, low byte first.
    packed.resize(n);
    Bytes args;
    ASSERT_TRUE(WriteScreensArgs(3, packed, args));
    const Bytes request = run(CmdWriteScreens, 0, args);
    EXPECT_EQ(Bytes(request.begin(), request.begin() + 4), (Bytes{75, 3, uint8_t(n), uint8_t(n >> 8)}));
    EXPECT_TRUE(window.hasMessage(Ids(543)));
    std::lock_guard l(panel.lock);
    // The panel's copy equals the unpacked set, so both the packing and the announced length were
    // right.
    EXPECT_EQ(panel.writtenScreens, set);
}

TEST_F(CommandFixture, VoiceFileGoesOutInParts) {
    go();
    // One byte more than two full parts: 2049 = 1024 + 1024 + 1, so a third part must go out for a
    // single byte. In the request the length reads 0x01, 0x08, which is 0x0801.
    QByteArray file(2049, '\0');
    for (int k = 0; k < file.size(); ++k) file[k] = char(k * 5);
    Bytes args;
    ASSERT_TRUE(VoiceFileArgs(file, QStringLiteral("A.amr"), args));
    const Bytes request = run(CmdSendVoiceFile, 0, args);
    EXPECT_EQ(Bytes(request.begin(), request.begin() + 12), (Bytes{41, 0x01, 0x08, 'A', '.', 'a', 'm', 'r', 0, 0, 0, 0}));
    ASSERT_TRUE(WaitUntil([&] { return window.hasMessage(Tr(QStringLiteral("MSG_voice_sent"))); }));
    std::lock_guard l(panel.lock);
    ASSERT_EQ(panel.voiceParts.size(), 3u);
    // Parts arrive with the padding of their last block.
    EXPECT_GE(panel.voiceParts[0].size(), 1024u);
    // The last byte of a full part: 1023 * 5 = 5115, which leaves 251. The next two checks cover
    // the only byte of the last part and the end of the second, so a part cut at the wrong place
    // would be found.
    EXPECT_EQ(panel.voiceParts[0][1023], uint8_t(char(1023 * 5)));
    EXPECT_EQ(panel.voiceParts[2][0], uint8_t(char(2048 * 5)));
    EXPECT_EQ(panel.voiceParts[1][1023], uint8_t(char(2047 * 5)));
}

TEST_F(CommandFixture, FirmwareInformationAndUpdate) {
    go();
    // The block is zeroed first, so the text at byte 8 and the date at byte 136 are each followed
    // by zeros.
    Bytes info(152, 0);
    info[0] = 23;
    std::memcpy(info.data() + 8, "Nowa wersja", 11);
    std::memcpy(info.data() + 136, "2026-12-01", 10);
    {
        std::lock_guard l(panel.lock);
        panel.firmwareInfo = info;
    }
    EXPECT_EQ(run(CmdCheckFirmware, 1), (Bytes{39, 1}));
    ASSERT_TRUE(called(QStringLiteral("firmware")));
    EXPECT_EQ(table.data.firmwareInfo[0], 23);
    {
        std::lock_guard l(panel.lock);
        // A zero in the first byte means there is no information, even though the rest of the
        // block is still filled. The user then gets a text through AppendFirmwareInfo.
        panel.firmwareInfo[0] = 0;   // the server had nothing
    }
    run(CmdCheckFirmware, 1);
    EXPECT_TRUE(called(QStringLiteral("fw:") + Ids(587)));
    // An accepted update ends the pass; the next one handshakes again.
    const int ups = window.count(&RecordingCommWindow::linkUps);
    ASSERT_TRUE(queue.QueueCommand(CmdUpdateFirmware, 1));
    // Both conditions are needed: the progress hook shows that the update was accepted, and a
    // further link-up shows that the thread connected again afterwards.
    ASSERT_TRUE(WaitUntil([&] { return called(QStringLiteral("updating")) && window.count(&RecordingCommWindow::linkUps) > ups; }));
}

TEST_F(CommandFixture, PingSmsSimulatorAndBusStatistics) {
    sim::SimConfig config;
    // The default panel gives no answer to the ping, so this kind is chosen.
    config.panelKind = 'y';
    go(config);
    run(CmdPingTest);
    EXPECT_TRUE(called(QStringLiteral("net:LTE OK")));
    EXPECT_EQ(table.data.modemInfoText, QStringLiteral("LTE OK"));
    // One code byte and a text field of 160 bytes, wider than the 50 of the test SMS.
    EXPECT_EQ(run(CmdSimulatedSms, 0, TextFieldArgs(QStringLiteral("STATUS"), 160)).size(), 161u);
    EXPECT_TRUE(called(QStringLiteral("sms:ODP: OK")));
    run(CmdBusDiagnostics, 0);
    EXPECT_TRUE(called(QStringLiteral("bus:bus: 0 errors")));
    EXPECT_EQ(run(CmdBusDiagnostics, 1), (Bytes{76, 1}));
}

TEST_F(CommandFixture, TouchPanelAndIoGatewayTexts) {
    go();
    const int info = beeps(true);
    PanelCommandArgs p{};
    p[0] = 2;
    const Bytes sent = run(CmdTouchPanel, 0, Bytes(p.begin(), p.end()));
    // The first argument byte follows directly after the command code.
    EXPECT_EQ(sent[1], 2);
    EXPECT_GT(beeps(true), info);
    run(CmdIoModule, 0, {IoLearnMode, 1});
    EXPECT_TRUE(window.hasMessage(Tr(QStringLiteral("MSG_io_learn_on"))));
    // The second byte chooses the text: IoDeleteAll confirms that everything was deleted, while a
    // device number such as 3 confirms a single one.
    run(CmdIoModule, 0, {IoDelete, IoDeleteAll});
    EXPECT_TRUE(window.hasMessage(Tr(QStringLiteral("MSG_io_deleted_all"))));
    run(CmdIoModule, 0, {IoDelete, 3});
    EXPECT_TRUE(window.hasMessage(Tr(QStringLiteral("MSG_io_deleted_one"))));
}

TEST_F(CommandFixture, ScreensLengthBeyondTheBytesReceivedIsAFailure) {
    go();
    {
        std::lock_guard l(panel.lock);
        panel.screenSet = Bytes(3888, 7);
        // The panel announces 3000 bytes more than it sends. Unpacking by that number would read
        // past the received data, so the answer must be refused before anything is stored.
        panel.screenLengthExtra = 3000;
    }
    table.data.screens.fill(0x33);
    run(CmdReadScreens, 0, ReadScreensArgs(0, true));
    EXPECT_TRUE(window.hasMessage(Tr(QStringLiteral("MSG_screens_read_failed"))));
    EXPECT_FALSE(called(QStringLiteral("screens")));
    EXPECT_EQ(table.data.screens[0], 0x33);
}

// The bulk commands on the network framings: enciphered XMODEM (direct TCP) and single
// frames (the bridge over GPRS).
class CommandFraming : public CommandFixture, public ::testing::WithParamInterface<sim::SimFraming> {};

// Reads and writes blocks larger than a status word in both directions, once for each network
// framing, with the same expectations for both.
TEST_P(CommandFraming, UserCodesVoiceAndScreensOverTheLink) {
    sim::SimConfig config;
    // Single frames are the bridge's framing over a GPRS uplink only.
    config.uplink = GetParam() == sim::SimFraming::SingleFrame ? 0 : 1;
    go(config, false, GetParam());
    {
        std::lock_guard l(panel.lock);
        for (size_t k = 0; k < 924; ++k) panel.userCodes[k] = uint8_t(k * 11);
        // 3240 bytes is the set of a small panel, which is why the read below passes false.
        panel.screenSet = Bytes(3240, 0);
        for (size_t k = 0; k < 3240; ++k) panel.screenSet[k] = uint8_t(k % 13);
    }
    run(CmdReadUserCodes, 0, MasterCodeArgs(QStringLiteral("1234")));
    ASSERT_TRUE(called(QStringLiteral("users")));
    EXPECT_EQ(table.data.userCodes[923], uint8_t(923 * 11));
    run(CmdWriteUserCodes, 0, MasterCodeArgs(QStringLiteral("1234")));
    ASSERT_TRUE(WaitUntil([&] { std::lock_guard l(panel.lock); return panel.writtenUserCodes.size() == 924; }));
    run(CmdReadScreens, 0, ReadScreensArgs(1, false));
    ASSERT_TRUE(called(QStringLiteral("screens")));
    // A small set still uses a slot of full width, so set 1 begins at 3888 and not at 3240. The
    // last byte is 3239 % 13 = 2.
    EXPECT_EQ(table.data.screens[3888 + 3239], uint8_t(3239 % 13));
    Bytes args;
    ASSERT_TRUE(VoiceFileArgs(QByteArray(1500, 'v'), QStringLiteral("2.amr"), args));
    run(CmdSendVoiceFile, 0, args);
    ASSERT_TRUE(WaitUntil([&] { return window.hasMessage(Tr(QStringLiteral("MSG_voice_sent"))); }));
    std::lock_guard l(panel.lock);
    ASSERT_EQ(panel.voiceParts.size(), 2u);
    // 1500 = 1024 + 476, so the last byte of the file stands at index 475 of the second part.
    EXPECT_EQ(panel.voiceParts[1][475], 'v');
}

INSTANTIATE_TEST_SUITE_P(Framings, CommandFraming,
                         ::testing::Values(sim::SimFraming::XmodemEnciphered, sim::SimFraming::SingleFrame),
                         [](const ::testing::TestParamInfo<sim::SimFraming>& i) {
                             // Google Test allows only letters, digits and underscores in this
                             // name, and it must differ for each framing.
                             return std::string(i.param == sim::SimFraming::SingleFrame ? "Bridge" : "Direct");
                         });

TEST_F(CommandFixture, AShortCountBlockLeavesNoStaleCount) {
    go();
    {
        std::lock_guard l(panel.lock);
        // The block with the number of events arrives too short to be used. The 77 planted below
        // must become 0, so that an old count does not pass for a new one.
        panel.eventCountBytes = 2;
    }
    table.data.events.count = 77;
    run(CmdReadEvents, 0);
    EXPECT_EQ(table.data.events.count, 0);
    EXPECT_FALSE(called(QStringLiteral("events")));
}

TEST_F(CommandFixture, HubAndOlderRadioEdgeCases) {
    go();
    {
        std::lock_guard l(panel.lock);
        panel.hubAnswer = Bytes(200, 0);
        panel.hubAnswer[0] = '1';   // device states: no text of its own
        // A marker for this answer. It changes to 0x43 before the refused request, so a copy that
        // still holds 0x42 shows that the second answer was not taken over.
        panel.hubAnswer[5] = 0x42;
    }
    Bytes args;
    ASSERT_TRUE(HubRequestArgs({2, 1}, args));
    run(CmdHubRequest, 0, args);
    EXPECT_TRUE(called(QStringLiteral("hub")));
    EXPECT_EQ(table.data.hubStatusCopy[5], 0x42);
    // A hub that refuses leaves the answer unread.
    {
        std::lock_guard l(panel.lock);
        // For the hub command this word is a refusal, and the program then reports a failed write
        // without asking for the answer.
        panel.words[22] = 1;
        panel.hubAnswer[5] = 0x43;
    }
    run(CmdHubRequest, 0, args);
    EXPECT_TRUE(window.hasMessage(Tr(QStringLiteral("MSG_hub_write_failed"))));
    EXPECT_EQ(table.data.hubStatusCopy[5], 0x42);

    // Deleting remote controls (command 9) is confirmed with an empty text and the info beep.
    const int info = beeps(true);
    Bytes radio(24, 0);
    radio[0] = 9;
    run(CmdOldRadioRequest, 0, radio);
    EXPECT_GT(beeps(true), info);
    EXPECT_TRUE(window.hasMessage(QString()));
}

// run() still sees the request go out; what is skipped is the reading of an answer. The second
// check covers any text given to AppendNetMonitor, not just the one from the ping test.
TEST_F(CommandFixture, PingOnA2GPanelReadsNothing) {
    go();
    run(CmdPingTest);
    EXPECT_FALSE(called(QStringLiteral("net:LTE OK")));
    std::lock_guard l(hookLock);
    EXPECT_TRUE(std::none_of(hookCalls.begin(), hookCalls.end(), [](const QString& s) { return s.startsWith(QStringLiteral("net:")); }));
}

TEST_F(CommandFixture, PingAnswerOf1000BytesIsShownAndOf1001IsNot) {
    // Single frames carry exact lengths.
    sim::SimConfig config;
    // With XMODEM the answer would be filled up to a block, and lengths of 1000 and 1001 could not
    // be told apart. The ping also needs a panel of this kind.
    config.panelKind = 'y';
    config.uplink = 0;
    go(config, false, sim::SimFraming::SingleFrame);
    {
        std::lock_guard l(panel.lock);
        panel.pingText = QByteArray(999, 'p');   // and its terminator: 1000 bytes
    }
    run(CmdPingTest);
    EXPECT_TRUE(called(QStringLiteral("net:") + QString(999, QLatin1Char('p'))));
    {
        std::lock_guard l(panel.lock);
        // With its terminator this makes 1001 bytes, one beyond the limit. The user sees the error
        // text and hears the error beep.
        panel.pingText = QByteArray(1000, 'p');
    }
    const int error = beeps(false);
    run(CmdPingTest);
    EXPECT_TRUE(called(QStringLiteral("net:") + Ids(4)));   // "Błąd", not a mangled copy
    EXPECT_GT(beeps(false), error);
}

// A settings answer is longer than the 110 bytes of hubStatusCopy, so it has to be decoded from
// hubAnswer together with hubAnswerLength. Byte 254 would be missing from the short copy.
TEST_F(CommandFixture, HubSettingsAnswerIsDecodedWholeFromTheRequestBuffer) {
    go();
    Bytes answer(255, 0);
    answer[0] = '4';
    answer[2] = 0x2A;           // device 0's supervision field
    answer[242] = 30;           // polling interval
    answer[254] = 1;            // double click, past the 110 bytes a poll's copy holds
    {
        std::lock_guard l(panel.lock);
        panel.hubAnswer = answer;
    }
    Bytes args;
    ASSERT_TRUE(HubRequestArgs({3, 7, 1}, args));
    run(CmdHubRequest, 0, args);
    ASSERT_TRUE(called(QStringLiteral("hub")));
    // The framing may pad the answer to its block size.
    ASSERT_GE(table.data.hubAnswerLength, 255);
    HubImage image;
    const HubDecodeOutcome out = DecodeHubAnswer(
        image, std::span<const uint8_t>(table.data.hubAnswer.data(), size_t(table.data.hubAnswerLength)), true);
    EXPECT_TRUE(out.settingsApplied);
    // The fields checked lie at the start, near the end and at the very last byte of the answer:
    // bytes 2, 242 and 254.
    EXPECT_EQ(image.deviceConfig[0][0], 0x2A);
    EXPECT_EQ(image.pollInterval, 30);
    EXPECT_EQ(image.keyfobDoubleClick, 1);

    // A shorter answer of the same kind is refused whole.
    {
        std::lock_guard l(panel.lock);
        panel.hubAnswer.resize(100);
    }
    run(CmdHubRequest, 0, args);
    ASSERT_GE(table.data.hubAnswerLength, 100);
    // Padding may lengthen the 100 bytes. It must stay below 255, or the answer would count as
    // complete and the refusal below would not be tested.
    ASSERT_LT(table.data.hubAnswerLength, 255);
    HubImage other;
    const HubDecodeOutcome shortOut = DecodeHubAnswer(
        other, std::span<const uint8_t>(table.data.hubAnswer.data(), size_t(table.data.hubAnswerLength)), true);
    EXPECT_FALSE(shortOut.settingsApplied);
    // Nothing of the short answer may be applied, so the image must still equal a freshly made
    // one.
    EXPECT_EQ(other, HubImage{});
}
