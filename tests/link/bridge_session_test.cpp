// A whole network session against the simulated panel on loopback: the connection thread
// pairs through the panel's own listener or through the bridge, hands the socket over,
// and the panel protocol then reads and writes the settings enciphered: XMODEM on a direct
// link and through the bridge over WiFi/LAN, single frames through the bridge over GPRS.
#include <gtest/gtest.h>

#include <cstring>

#include <QDeadlineTimer>

#include "image/bytes.h"
#include "image/cipher.h"
#include "image/texts.h"
#include "link/operator_thread.h"
#include "support/network_rig.h"
#include "support/sim_links.h"
#include "protocol/tsan_annotations.h"

using namespace kyr;
using namespace kyr::test;
using kyr::sim::FrontKind;

namespace {

struct SessionCase {
    const char* name;
    ConnectionMode mode;
    uint8_t uplink;        // the panel's: 1 WiFi/LAN, 0 GPRS
    bool singleFrames;     // after the connect reply
};

const SessionCase Sessions[] = {
    {"Direct", ConnectionMode::Lan, 1, false},
    {"DirectGprsUplink", ConnectionMode::Lan, 0, false},
    {"BridgeWifi", ConnectionMode::Cloud, 1, false},
    {"BridgeGprs", ConnectionMode::Cloud, 0, true},
};

std::string CaseName(const ::testing::TestParamInfo<SessionCase>& info) { return info.param.name; }

class NullReport : public OperatorReport {
public:
    void ShowOperatorMessage(const QString&) override {}
    void StartConnectProgress() override {}
    void StopConnectProgress() override {}
    void OperatorIdle() override {}
    void ErrorBeep() override {}
    void ShowConnected() override {}
    void RunCommTask() override { ++handOvers; }
    std::atomic<int> handOvers{0};
};

// A settings image like the panel's, with other names in its first bank.
ImageBytes Edited(const ImageBytes& image) {
    ImageBytes out = image;
    uint8_t* bank = out.data() + BankOffsetInImage(0);
    for (int i = 0; i < 200; ++i) bank[1000 + i] = uint8_t('a' + i % 26);
    return out;
}

bool SameBanks(const ImageBytes& a, const ImageBytes& b) {
    return std::memcmp(a.data() + BankOffsetInImage(0), b.data() + BankOffsetInImage(0), size_t(BankCount) * BankSize) == 0;
}

class Session : public ::testing::TestWithParam<SessionCase> {
protected:
    void SetUp() override {
        TextTable::instance().load(QStringLiteral(KYR_SOURCE_DIR "/data/lang_strings.sil"));
        sim::SimConfig config;
        config.uplink = GetParam().uplink;
        rig.open(GetParam().mode == ConnectionMode::Lan ? FrontKind::Panel : FrontKind::Bridge, config);

        // The connection thread pairs and hands the socket over.
        client.flags().directLink = GetParam().mode == ConnectionMode::Lan;
        OperatorRequest request;
        request.mode = GetParam().mode;
        request.panelId = Id16(config.panelId);
        request.host = QStringLiteral("127.0.0.1");
        request.port = rig.port;
        OperatorTimings t;
        t.smsSteps = 0;
        std::atomic<bool> running{true};
        OperatorThread op(client, state, report, request, running, t);
        op.start();
        ASSERT_TRUE(op.wait(QDeadlineTimer(20000)));
        ASSERT_TRUE(op.succeeded());
        ASSERT_EQ(report.handOvers, 1);
        ASSERT_TRUE(client.flags().bridgeLink);
    }
    void TearDown() override { client.CloseSession(); }

    // Runs the panel protocol on a thread of its own, as the communication thread would.
    template <class F>
    void onCommThread(F body) {
        int joined = 0;   // the hand-over back, which the join through Qt hides from ThreadSanitizer
        std::unique_ptr<QThread> comm(QThread::create([&] {
            {
                TCPBridgeClient::Tenancy tenancy(client);
                TransferLayer transfer(client.link(), state, client.flags(), NormalTimings());
                transfer.SetTransferKey(rig.panel->transferKey().data());
                body(transfer);
            }
            KYR_TSAN_RELEASE(&joined);
        }));
        comm->start();
        ASSERT_TRUE(comm->wait(QDeadlineTimer(120000)));
        KYR_TSAN_ACQUIRE(&joined);
    }

    NetworkRig rig;
    TCPBridgeClient client;
    LinkState state;
    NullReport report;
};

TEST_P(Session, ReadsAndWritesTheSettingsEnciphered) {
    const ImageBytes panelImage = rig.panel->image();
    const ImageBytes edited = Edited(panelImage);
    bool said = false;
    sim::Exchange read = sim::Exchange::SendFailed, readBack = sim::Exchange::SendFailed;
    sim::WriteReport write;
    auto image = std::make_unique<ImageBytes>();
    auto back = std::make_unique<ImageBytes>();
    onCommThread([&](TransferLayer& transfer) {
        std::vector<uint8_t> reply;
        said = HelloAndFlags(transfer, client.flags(), state, reply);
        if (!said) return;
        const bool waitWord = !client.flags().usesSingleFrames();
        read = sim::ReadSettings(transfer, "123456", waitWord, *image);
        write = sim::WriteSettings(transfer, edited, image.get(), true);
        readBack = sim::ReadSettings(transfer, "123456", waitWord, *back);
    });
    ASSERT_TRUE(said);
    EXPECT_EQ(client.flags().usesSingleFrames(), GetParam().singleFrames);
    EXPECT_EQ(rig.panel->framing(), GetParam().singleFrames ? sim::SimFraming::SingleFrame : sim::SimFraming::XmodemEnciphered);
    ASSERT_EQ(read, sim::Exchange::Ok) << sim::ExchangeName(read);
    EXPECT_TRUE(SameBanks(*image, panelImage));
    ASSERT_EQ(write.result, sim::Exchange::Ok) << sim::ExchangeName(write.result);
    EXPECT_EQ(rig.panel->writesAccepted(), 1);
    EXPECT_TRUE(SameBanks(rig.panel->image(), edited));
    ASSERT_EQ(readBack, sim::Exchange::Ok);
    EXPECT_TRUE(SameBanks(*back, edited));
    EXPECT_TRUE(rig.panel->problems().isEmpty()) << rig.panel->problems().join(u'\n').toStdString();
    EXPECT_GT(rig.front->bytesRelayed(), 2000);
}

TEST_P(Session, EveryMessageTravelsUnderTheTransferKey) {
    bool said = false;
    // The panel keeps every message before it handles it.
    auto waitForMessages = [&](int count) {
        const QDeadlineTimer limit(10000);
        while (rig.panel->messageCount() < count && !limit.hasExpired()) QThread::msleep(1);
    };
    onCommThread([&](TransferLayer& transfer) {
        std::vector<uint8_t> reply;
        said = HelloAndFlags(transfer, client.flags(), state, reply);
        // The same code byte under another key reaches the panel as another byte.
        const uint8_t code = 0xE5;
        uint8_t wrong[16];
        std::memcpy(wrong, "0123456789abcdeX", 16);
        transfer.SetTransferKey(wrong);
        transfer.SendBlock(&code, 1);
        waitForMessages(2);
        transfer.SetTransferKey(rig.panel->transferKey().data());
        transfer.SendBlock(&code, 1);
        waitForMessages(3);
    });
    ASSERT_TRUE(said);
    const auto messages = rig.panel->messages();
    ASSERT_GE(messages.size(), 3u);
    EXPECT_EQ(messages[0].at(0), 1);   // the connect byte
    uint8_t expected = 0xE5;
    uint8_t wrongKey[16];
    std::memcpy(wrongKey, "0123456789abcdeX", 16);
    ScrambleBuffer(&expected, 1, wrongKey);
    ScrambleBuffer(&expected, 1, rig.panel->transferKey().data());
    EXPECT_EQ(messages[messages.size() - 2].at(0), expected);
    EXPECT_NE(expected, 0xE5);
    for (uint8_t handledCode : {1, 2, 3, 36, 71}) ASSERT_NE(expected, handledCode) << "pick another test key";
    EXPECT_EQ(messages.back().at(0), 0xE5);
}

INSTANTIATE_TEST_SUITE_P(Links, Session, ::testing::ValuesIn(Sessions), CaseName);

} // namespace
