// The radio hub's settings backup from the menu to the file and back: read from the
// simulated hub and saved as "backupORU.obcp", written back to the hub from the file; a
// short receive saves nothing; a file of another length or of another panel is refused
// and changes nothing; an existing file is replaced only when the user agrees.
#include <gtest/gtest.h>

#include <QCommandLineParser>
#include <QFile>
#include <QTemporaryDir>

#include "image/texts.h"
#include "protocol/command_table.h"
#include "protocol/commands.h"
#include "protocol/hub_requests.h"
#include "protocol/hub_status.h"
#include "radio/hub_backup_actions.h"
#include "sim/sim_commands.h"
#include "sim/sim_hub.h"
#include "support/comm_thread_fixture.h"
#include "support/fifo_rescue.h"
#include "support/link_cases.h"
#include "support/page_fixture.h"
#include "support/recording_feedback.h"

using namespace kyr;
using namespace kyr::test;

namespace {

const QString HubBackupTestPanel = QStringLiteral("KYR0123456789ABC");

struct HubBackupTest : CommThreadFixture {
    TextsLoaded texts;
    CommandTable table;
    sim::SimCommandPanel panel;
    sim::SimHubPanel hub;   // installed by the tests of the simulated hub
    RecordingFeedback feedback;
    HubImage image;
    HubBackupActions actions{image, feedback};
    QTemporaryDir dir;
    std::mutex hookLock;
    std::vector<HubBackupBlock> received;
    QString chosenSave, chosenOpen;
    int queued = 0;

    QString path(const char* name) const { return dir.filePath(QString::fromLatin1(name)); }

    void go() {
        table.timings = CommandTableTimings{50, 20, 20, 5, 5};
        table.hooks.SaveHubBackup = [this](const std::array<uint8_t, HubBackupSize>& b) {
            std::lock_guard l(hookLock);
            received.push_back(b);
        };
        start(sim::SimConfig(), true, sim::SimFraming::Xmodem, [this](Komunikacja& k) { InstallCommandTable(k, table); });
        sim::InstallCommandHandlers(*simulator, panel);
        ASSERT_TRUE(linkedUp());
        actions.hubPresent = [] { return true; };
        actions.boardId = [] { return HubBackupTestPanel; };
        actions.queueHubRequest = [this](std::span<const uint8_t> args) {
            ++queued;
            queue.ClearCommandQueue();
            return queue.QueueCommand(CmdHubRequest, 0, args);
        };
        actions.chooseSaveFile = [this](const QString&, const QString&) { return chosenSave; };
        actions.chooseOpenFile = [this](const QString&, const QString&) { return chosenOpen; };
    }
    size_t receivedCount() {
        std::lock_guard l(hookLock);
        return received.size();
    }
    std::vector<uint8_t> hubBlock() {
        std::lock_guard l(panel.hubBackup.lock);
        return panel.hubBackup.block;
    }
    int hubWrites() {
        std::lock_guard l(panel.hubBackup.lock);
        return panel.hubBackup.writes;
    }
    // The step of the last hub request has ended: a status poll went out after it.
    bool hubStepEnded(size_t messagesBefore) {
        return WaitUntil([&] {
            const auto m = simulator->messages();
            bool sent = false;
            for (size_t k = messagesBefore; k < m.size(); ++k) {
                if (!m[k].empty() && m[k][0] == CmdHubRequest) sent = true;
                else if (sent && !m[k].empty() && m[k][0] == CmdStatusPoll) return true;
            }
            return false;
        });
    }
    void forgetMessages() {
        std::lock_guard l(window.lock);
        window.messages.clear();
    }
};

QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool writeAll(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

} // namespace

TEST_F(HubBackupTest, RoundTripThroughTheHub) {
    go();
    const std::vector<uint8_t> original = hubBlock();
    ASSERT_TRUE(actions.ReadHubBackup());
    ASSERT_TRUE(WaitUntil([&] { return receivedCount() == 1; }));
    EXPECT_TRUE(window.hasMessage(Tr(QStringLiteral("MSG_hub_backup_received"))));
    HubBackupBlock block;
    {
        std::lock_guard l(hookLock);
        block = received[0];
    }
    EXPECT_TRUE(std::equal(block.begin(), block.end(), original.begin()));

    chosenSave = path("backup");   // no extension typed
    ASSERT_TRUE(actions.SaveHubBackup(block, HubBackupTestPanel));
    const QString file = path("backup.obcp");
    const QByteArray bytes = readAll(file);
    EXPECT_EQ(bytes.size(), HubBackupFileSize);
    EXPECT_EQ(bytes.left(15), QByteArray("ORUBackup      "));
    EXPECT_EQ(QFile::permissions(file), QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser);
    EXPECT_EQ(actions.hubBackupFileName, QStringLiteral("backup.obcp"));
    EXPECT_EQ(feedback.infoBeeps, 1);

    // The hub forgets its settings; the file brings them back.
    {
        std::lock_guard l(panel.hubBackup.lock);
        std::fill(panel.hubBackup.block.begin(), panel.hubBackup.block.end(), uint8_t(0));
    }
    chosenOpen = file;
    {
        // The hub answers the write as any request.
        std::lock_guard l(panel.lock);
        panel.hubAnswer = {'0', 0};
    }
    ASSERT_TRUE(actions.WriteHubBackup());
    EXPECT_EQ(actions.hubBackupFileName, file);
    ASSERT_TRUE(WaitUntil([&] { return hubWrites() == 1; }));
    EXPECT_EQ(hubBlock(), original);
    EXPECT_TRUE(WaitUntil([&] { return window.hasMessage(Tr(QStringLiteral("MSG_hub_backup_sent"))); }));
    EXPECT_EQ(feedback.questions.size(), 1);   // "Czy zapisać backup z pliku do RUV?"
}

TEST_F(HubBackupTest, ShortOrBrokenReceiveSavesNothing) {
    go();
    for (sim::HubBackupFault fault : {sim::HubBackupFault::Short, sim::HubBackupFault::Broken, sim::HubBackupFault::Silent}) {
        {
            std::lock_guard l(window.lock);
            window.messages.clear();
        }
        {
            std::lock_guard l(panel.hubBackup.lock);
            panel.hubBackup.fault = fault;
        }
        const size_t pollsBefore = simulator->messages().size();
        ASSERT_TRUE(actions.ReadHubBackup());
        // The step has ended when the next poll goes out.
        ASSERT_TRUE(WaitUntil([&] {
            const auto m = simulator->messages();
            bool sent = false;
            for (size_t k = pollsBefore; k < m.size(); ++k) {
                if (!m[k].empty() && m[k][0] == CmdHubRequest) sent = true;
                else if (sent && !m[k].empty() && m[k][0] == CmdStatusPoll) return true;
            }
            return false;
        }));
        EXPECT_EQ(receivedCount(), 0u);
        // Each failure is told, whatever came.
        EXPECT_TRUE(window.hasMessage(Tr(QStringLiteral("MSG_hub_backup_incomplete")))) << int(fault);
    }
}

TEST_F(HubBackupTest, RefusedFilesChangeNothing) {
    go();
    HubBackupBlock block{};
    for (size_t k = 0; k < block.size(); ++k) block[k] = uint8_t(k);
    const QByteArray good = EncodeHubBackupFile(block, HubBackupIdentifier(HubBackupTestPanel));
    struct Case {
        const char* name;
        QByteArray bytes;
        bool exists;
        QString error;
    } const cases[] = {
        {"one byte short", good.left(HubBackupFileSize - 1), true, QStringLiteral("To nie jest plik backupu")},
        {"one byte more", good + QByteArray(1, '\0'), true, QStringLiteral("To nie jest plik backupu")},
        {"empty", QByteArray(), true, QStringLiteral("To nie jest plik backupu")},
        {"another header", QByteArray("KyrGS") + good.mid(5), true, QStringLiteral("To nie jest plik backupu")},
        {"another panel", EncodeHubBackupFile(block, HubBackupIdentifier(QStringLiteral("KYR9999999999999"))), true,
         QStringLiteral("Niezgodne ID centrali, zapis do RUV jest niemożliwy.")},
        {"missing file", QByteArray(), false, Ids(141)},
    };
    const size_t sentBefore = simulator->messages().size();
    for (const Case& c : cases) {
        image.backup.fill(0x5A);
        chosenOpen = path(c.name);
        if (c.exists) {
            ASSERT_TRUE(writeAll(chosenOpen, c.bytes)) << c.name;
        }
        feedback.errorBoxes.clear();
        EXPECT_FALSE(actions.WriteHubBackup()) << c.name;
        ASSERT_EQ(feedback.errorBoxes.size(), 1) << c.name;
        EXPECT_EQ(feedback.errorBoxes[0], c.error) << c.name;
        EXPECT_TRUE(std::all_of(image.backup.begin(), image.backup.end(), [](uint8_t b) { return b == 0x5A; })) << c.name;
    }
    EXPECT_EQ(queued, 0);
    for (size_t k = sentBefore; k < simulator->messages().size(); ++k)
        EXPECT_NE(simulator->messages()[k][0], CmdHubRequest);
    // Saying No to the question reads nothing.
    feedback.answer = false;
    chosenOpen = path("good.obcp");
    ASSERT_TRUE(writeAll(chosenOpen, good));
    EXPECT_FALSE(actions.WriteHubBackup());
    EXPECT_EQ(image.backup[0], 0x5A);
    // Without a hub nothing is asked or sent.
    feedback.answer = true;
    feedback.questions.clear();
    actions.hubPresent = [] { return false; };
    EXPECT_FALSE(actions.WriteHubBackup());
    EXPECT_FALSE(actions.ReadHubBackup());
    EXPECT_TRUE(feedback.questions.isEmpty());
}

TEST_F(HubBackupTest, AnExistingFileIsReplacedOnlyWhenTheUserAgrees) {
    go();
    HubBackupBlock block{};
    block.fill(7);
    chosenSave = path("backupORU.obcp");
    ASSERT_TRUE(writeAll(chosenSave, QByteArray("old")));
    feedback.answer = false;
    EXPECT_FALSE(actions.SaveHubBackup(block, HubBackupTestPanel));
    EXPECT_EQ(readAll(chosenSave), QByteArray("old"));
    EXPECT_EQ(feedback.questions.size(), 1);
    feedback.answer = true;
    QFile::setPermissions(chosenSave, QFile::Permissions(0x6644));   // rw-r--r--, as any file
    EXPECT_TRUE(actions.SaveHubBackup(block, HubBackupTestPanel));
    EXPECT_EQ(readAll(chosenSave).size(), HubBackupFileSize);
    // The replaced file is no longer readable by others.
    EXPECT_EQ(QFile::permissions(chosenSave), QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser);
    // Saving the same block for the same panel twice gives the same file.
    const QByteArray first = readAll(chosenSave);
    EXPECT_TRUE(actions.SaveHubBackup(block, HubBackupTestPanel));
    EXPECT_EQ(readAll(chosenSave), first);
    // A folder that cannot be written to: the error box, no file.
    chosenSave = path("no/such/folder/x.obcp");
    EXPECT_FALSE(actions.SaveHubBackup(block, HubBackupTestPanel));
    EXPECT_EQ(feedback.errorBoxes.value(0),
              Tr(QStringLiteral("IDS_HUBBK_save_failed")) + QStringLiteral("\n") + Tr(QStringLiteral("MSG_file_no_folder")));
    // Cancel in the dialog: nothing.
    chosenSave.clear();
    EXPECT_FALSE(actions.SaveHubBackup(block, HubBackupTestPanel));
}

// A panel with its radio hub: the hub's handlers replace the panel's answer to command 22
// (as in the simulator program with a hub), and the hub answers the backup itself. Its
// block holds its devices and settings, a written block of its own brings them back, any
// other block changes nothing, its fault switches spoil the read, and a hub without link
// takes the written block off the line so that the next request is answered.
TEST_F(HubBackupTest, TheSimulatedHubAnswersTheBackupCommands) {
    go();
    hub.LoadSample();
    sim::InstallHubHandlers(*simulator, hub);
    const std::array<uint8_t, 253> settings = hub.settings;
    const uint32_t ioSerial = hub.devices[2].serial;

    ASSERT_TRUE(actions.ReadHubBackup());
    ASSERT_TRUE(WaitUntil([&] { return receivedCount() == 1; }));
    HubBackupBlock block;
    {
        std::lock_guard l(hookLock);
        block = received[0];
    }
    {
        std::lock_guard l(hub.backup.lock);
        EXPECT_TRUE(std::equal(block.begin(), block.end(), hub.backup.block.begin()));
    }

    // The hub loses a device and a setting; its block brings them back.
    {
        std::lock_guard l(hub.lock);
        hub.devices[2] = sim::SimHubDevice{};
        hub.settings[0] = 99;
    }
    chosenSave = path("hub.obcp");
    ASSERT_TRUE(actions.SaveHubBackup(block, HubBackupTestPanel));
    chosenOpen = chosenSave;
    ASSERT_TRUE(actions.WriteHubBackup());
    ASSERT_TRUE(WaitUntil([&] {
        std::lock_guard l(hub.backup.lock);
        return hub.backup.writes == 1;
    }));
    {
        std::lock_guard l(hub.lock);
        EXPECT_EQ(hub.devices[2].serial, ioSerial);
        EXPECT_EQ(hub.devices[2].type, 6);
        EXPECT_EQ(hub.settings, settings);
    }
    // The write is answered as any hub request.
    ASSERT_TRUE(WaitUntil([&] { return window.hasMessage(Tr(QStringLiteral("MSG_hub_backup_sent"))); }));
    EXPECT_FALSE(window.hasMessage(Tr(QStringLiteral("MSG_hub_write_failed"))));

    // A block the hub did not lay out is kept and changes nothing.
    std::vector<uint8_t> args;
    ASSERT_TRUE(HubRequestArgs(HubPlainRequest(HubWriteBackup), args, std::vector<uint8_t>(HubBackupSize, 0)));
    ASSERT_TRUE(queue.QueueCommand(CmdHubRequest, 0, args));
    ASSERT_TRUE(WaitUntil([&] {
        std::lock_guard l(hub.backup.lock);
        return hub.backup.writes == 2;
    }));
    {
        std::lock_guard b(hub.backup.lock);
        EXPECT_EQ(hub.backup.block, std::vector<uint8_t>(HubBackupSize, 0));
        std::lock_guard l(hub.lock);
        EXPECT_EQ(hub.devices[2].serial, ioSerial);
        EXPECT_EQ(hub.settings, settings);
    }

    for (sim::HubBackupFault fault : {sim::HubBackupFault::Short, sim::HubBackupFault::Broken, sim::HubBackupFault::Silent}) {
        forgetMessages();
        {
            std::lock_guard l(hub.backup.lock);
            hub.backup.fault = fault;
        }
        const size_t before = simulator->messages().size();
        ASSERT_TRUE(actions.ReadHubBackup());
        ASSERT_TRUE(hubStepEnded(before)) << int(fault);
        EXPECT_EQ(receivedCount(), 1u) << int(fault);
        EXPECT_TRUE(window.hasMessage(Tr(QStringLiteral("MSG_hub_backup_incomplete")))) << int(fault);
    }
    {
        std::lock_guard l(hub.backup.lock);
        hub.backup.fault = sim::HubBackupFault::None;
    }

    // Without its hub the panel refuses the write; the block that follows is not taken
    // for a request, and the next read is answered whole.
    {
        std::lock_guard l(hub.lock);
        hub.linkLost = true;
    }
    forgetMessages();
    const std::string problems = simulator->problems().join(u'|').toStdString();   // a broken-off read leaves its own
    const size_t before = simulator->messages().size();
    ASSERT_TRUE(actions.WriteHubBackup());
    ASSERT_TRUE(hubStepEnded(before));
    EXPECT_TRUE(window.hasMessage(Tr(QStringLiteral("MSG_hub_write_failed"))));
    {
        std::lock_guard l(hub.lock);
        hub.linkLost = false;
    }
    ASSERT_TRUE(actions.ReadHubBackup());
    ASSERT_TRUE(WaitUntil([&] { return receivedCount() == 2; }));
    EXPECT_EQ(simulator->problems().join(u'|').toStdString(), problems);
}

// The simulator program's hub options: a backup fault alone gives the panel its hub, with
// that fault; an unknown fault is refused.
TEST(HubBackupOptions, ABackupFaultGivesTheHubThatFault) {
    struct Case {
        QStringList arguments;
        bool ok;
        sim::HubBackupFault fault;
    } const cases[] = {
        {{QStringLiteral("--hub-backup-fault"), QStringLiteral("short")}, true, sim::HubBackupFault::Short},
        {{QStringLiteral("--hub-backup-fault"), QStringLiteral("broken")}, true, sim::HubBackupFault::Broken},
        {{QStringLiteral("--hub-devices"), QStringLiteral("sample"), QStringLiteral("--hub-backup-fault"),
          QStringLiteral("silent")}, true, sim::HubBackupFault::Silent},
        {{QStringLiteral("--hub-devices"), QStringLiteral("sample")}, true, sim::HubBackupFault::None},
        {{QStringLiteral("--hub-backup-fault"), QStringLiteral("slow")}, false, sim::HubBackupFault::None},
    };
    for (const Case& c : cases) {
        QCommandLineParser options;
        sim::AddHubOptions(options);
        ASSERT_TRUE(options.parse(QStringList{QStringLiteral("kyrsimulator")} + c.arguments));
        sim::PanelSimulator simulator{sim::SimConfig()};
        sim::SimHubPanel hub;
        QString error;
        EXPECT_EQ(sim::ApplyHubOptions(options, simulator, hub, &error), c.ok) << c.arguments.join(u' ').toStdString();
        EXPECT_EQ(hub.backup.fault, c.fault) << c.arguments.join(u' ').toStdString();
        // The hub answers command 22 once its options were taken.
        EXPECT_EQ(bool(simulator.handler(CmdHubRequest)), c.ok) << c.arguments.join(u' ').toStdString();
    }
}

// A FIFO or a folder chosen as a backup is refused at once with the reason; nothing is read.
TEST_F(HubBackupTest, AFifoIsNotLoadedAsABackup) {
    actions.chooseOpenFile = [this](const QString&, const QString&) { return chosenOpen; };
    feedback.answer = true;
    image.backup.fill(0x5A);
    const QString fifoPath = path("pipe.obcp");
    FifoRescue fifo(fifoPath);
    ASSERT_TRUE(fifo.made());
    for (const QString& chosen : {fifoPath, dir.path()}) {
        SCOPED_TRACE(chosen.toStdString());
        chosenOpen = chosen;
        feedback.errorBoxes.clear();
        EXPECT_FALSE(actions.LoadHubBackup(HubBackupTestPanel));
        ASSERT_EQ(feedback.errorBoxes.size(), 1);
        EXPECT_EQ(feedback.errorBoxes[0], Tr(QStringLiteral("MSG_file_not_regular")).replace(QStringLiteral("%s"), chosen));
    }
    EXPECT_FALSE(fifo.release());
    EXPECT_EQ(image.backup[0], 0x5A);
}

// A backup saved through a chain of links lands at its end; through a link to nothing or
// another user's link in a shared folder it is refused with the reason.
TEST_F(HubBackupTest, ABackupIsSavedThroughLinksOrNotAtAll) {
    actions.chooseSaveFile = [this](const QString&, const QString&) { return chosenSave; };
    feedback.answer = true;
    HubBackupBlock block{};
    block.fill(3);
    const LinkChain chain(dir.path(), QStringLiteral("chain.obcp"));
    chosenSave = chain.first;
    ASSERT_TRUE(actions.SaveHubBackup(block, HubBackupTestPanel));
    chain.expectWritten(HubBackupFileSize);
    const DanglingLink dangling(dir.path(), QStringLiteral("d.obcp"));
    chosenSave = dangling.link;
    feedback.errorBoxes.clear();
    EXPECT_FALSE(actions.SaveHubBackup(block, HubBackupTestPanel));
    EXPECT_EQ(feedback.errorBoxes.value(0),
              Tr(QStringLiteral("IDS_HUBBK_save_failed")) + QStringLiteral("\n") + Tr(QStringLiteral("MSG_file_link_dangling")));
    dangling.expectNothingWritten();
    const ForeignLink foreign(dir.path(), QStringLiteral("f.obcp"));
    chosenSave = foreign.link;
    feedback.errorBoxes.clear();
    EXPECT_FALSE(actions.SaveHubBackup(block, HubBackupTestPanel));
    EXPECT_EQ(feedback.errorBoxes.value(0),
              Tr(QStringLiteral("IDS_HUBBK_save_failed")) + QStringLiteral("\n") + Tr(QStringLiteral("MSG_file_link_foreign")));
    foreign.expectNothingWritten();
}
