// The pipe link from the diagram editor's side: a small client talks to the server over
// a local socket of a name of its own, so that parallel runs do not meet.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QLocalSocket>
#include <QTest>

#include "logic/pipe_server.h"
#include "protocol/pipe_requests.h"

using namespace kyr;

namespace {

struct PipeFixture : ::testing::Test {
    bool panel = true;
    bool editorMethod = true;
    int inputs = 16;
    int outputs = 40;
    int linkedShown = 0, firstIds = 0, writesQueued = 0, focused = 0;
    QList<bool> tabStates;
    QStringList messages;
    QList<QByteArray> scripts;
    std::unique_ptr<TPipeThread> server;
    QString name = QStringLiteral("kyr-pipe-test-%1").arg(QCoreApplication::applicationPid());
    QLocalSocket client;
    QByteArray received;

    void SetUp() override {
        TPipeThread::Hooks h;
        h.panelConnected = [this] { return panel; };
        h.inputCount = [this] { return inputs; };
        h.outputCount = [this] { return outputs; };
        h.inputLocation = [](int n) { return n < 16 ? QStringLiteral("Centrala") : QStringLiteral("Moduł rozszerzeń I%1").arg(n - 15); };
        h.outputLocation = [](int n) { return n < 8 ? QStringLiteral("Centrala") : QString(); };
        h.editorMethodChosen = [this] { return editorMethod; };
        h.showLinked = [this](bool first) { ++linkedShown; firstIds += first; };
        h.showMessage = [this](const QString& m) { messages << m; };
        h.applyScript = [this](const QByteArray& s) { scripts << s; };
        h.enableLogicTabs = [this](bool on) { tabStates << on; };
        h.queueSettingsWrite = [this] { ++writesQueued; return true; };
        h.focusMainWindow = [this] { ++focused; };
        server = std::make_unique<TPipeThread>(h);
        ASSERT_TRUE(server->start(name));
        client.connectToServer(name);
        ASSERT_TRUE(client.waitForConnected(5000));
        QObject::connect(&client, &QLocalSocket::readyRead, [this] { received += client.readAll(); });
    }
    void TearDown() override {
        client.abort();
        server.reset();
    }

    void send(const QByteArray& text) {
        QByteArray bytes = text;
        bytes.append('\0');
        client.write(bytes);
        client.flush();
    }
    // The next zero-terminated reply, waited for with a bound.
    QByteArray reply(int timeoutMs = 5000) {
        EXPECT_TRUE(QTest::qWaitFor([this] { return received.contains('\0'); }, timeoutMs));
        const qsizetype zero = received.indexOf('\0');
        if (zero < 0) return "<none>";
        QByteArray out = received.left(zero);
        received.remove(0, zero + 1);
        return out;
    }
    // Lets the server handle what was sent when no reply comes.
    void settle() {
        send("ID");
        reply();
    }
};

} // namespace

TEST_F(PipeFixture, IdWithAndWithoutPanel) {
    send("ID");
    EXPECT_EQ(reply(), "KyrGSMIP64");
    EXPECT_EQ(linkedShown, 1);
    EXPECT_EQ(firstIds, 1);
    EXPECT_TRUE(server->editorLinked());
    send("ID");
    EXPECT_EQ(reply(), "KyrGSMIP64");
    EXPECT_EQ(linkedShown, 2);
    EXPECT_EQ(firstIds, 1);   // the pop-up once per link

    panel = false;
    send("ID");
    EXPECT_EQ(reply(), "NOCOMM");
    EXPECT_EQ(linkedShown, 2);   // no tab changes without a panel
    EXPECT_TRUE(server->editorLinked());
}

TEST_F(PipeFixture, WatchdogEndsTheLinkOnThe22ndPass) {
    send("ID");
    reply();
    for (int p = 0; p < 21; ++p) server->pass();
    EXPECT_TRUE(server->editorLinked());
    EXPECT_TRUE(tabStates.isEmpty());
    server->pass();
    EXPECT_FALSE(server->editorLinked());
    EXPECT_EQ(tabStates, QList<bool>{true});
    send("ID");
    reply();
    EXPECT_EQ(firstIds, 2);   // a new link shows the pop-up again
}

TEST_F(PipeFixture, ListsCutTo1000Characters) {
    send("INPUTSLIST");
    QByteArray expected;
    for (int n = 1; n <= 16; ++n) expected += "I" + QByteArray::number(n) + " Centrala;";
    EXPECT_EQ(reply(), expected);
    inputs = 64;
    send("INPUTSLIST");
    const QByteArray longList = reply();
    EXPECT_EQ(longList.size(), PipeListLimit);
    EXPECT_TRUE(longList.startsWith("I1 Centrala;"));
    EXPECT_TRUE(longList.contains("I17 Modu\xb3 rozszerze\xf1 I1;"));   // narrow text, Windows-1250
    send("OUTSLIST");
    const QByteArray outs = reply();
    EXPECT_TRUE(outs.startsWith("O1 Centrala;"));
    EXPECT_TRUE(outs.endsWith("O40 ;"));
}

TEST_F(PipeFixture, SaveQueuesAWriteOnlyForTheEditorMethodAndAPanel) {
    send("SAVE");
    EXPECT_EQ(reply(), "OK");
    EXPECT_EQ(writesQueued, 1);
    EXPECT_EQ(focused, 1);
    EXPECT_EQ(messages, QStringList{QStringLiteral("Przesyłanie skryptu logiki z Schemix")});

    panel = false;
    send("SAVE");
    EXPECT_EQ(reply(), "NOCOMM");
    editorMethod = false;
    panel = true;
    send("SAVE");
    EXPECT_EQ(reply(), "ERROR");
    EXPECT_EQ(writesQueued, 1);
}

TEST_F(PipeFixture, CloseGivesTheTabsBackWithoutReply) {
    send("CLOSE");
    settle();
    EXPECT_EQ(tabStates, QList<bool>{true});
    EXPECT_TRUE(messages.contains(QStringLiteral("Aplikacja Schemix została zamknięta.")));
    EXPECT_TRUE(received.isEmpty());
}

TEST_F(PipeFixture, ScriptsAndWordsOfOtherCase) {
    send("main(){\rwhile(1){\rseto(3,O3);\r};\r};");
    EXPECT_EQ(reply(), "OK");
    send("id");   // a word in other letter case is a script
    EXPECT_EQ(reply(), "OK");
    send("");     // nothing
    settle();
    ASSERT_EQ(scripts.size(), 2);
    EXPECT_EQ(scripts[0], QByteArray("main(){\rwhile(1){\rseto(3,O3);\r};\r};"));
    EXPECT_EQ(scripts[1], QByteArray("id"));
}

TEST_F(PipeFixture, SocketOnlyForThisUser) {
    const QFile::Permissions p = QFile(server->fullServerName()).permissions();
    EXPECT_TRUE(p & QFile::WriteOwner);
    EXPECT_FALSE(p & (QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther));
}

TEST_F(PipeFixture, SecondCopyDoesNotTakeTheName) {
    TPipeThread other(TPipeThread::Hooks{});
    EXPECT_FALSE(other.start(name));
    EXPECT_TRUE(server->running());
    send("ID");
    EXPECT_EQ(reply(), "KyrGSMIP64");
}

TEST(PipeRequests, ReaderSplitsAndBoundsRequests) {
    PipeRequestReader r;
    auto got = r.feed(QByteArray("ID\0INPUTS", 9));
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].kind, PipeRequestKind::Id);
    got = r.feed(QByteArray("LIST\0\0CLOSE\0", 12));
    ASSERT_EQ(got.size(), 3u);
    EXPECT_EQ(got[0].kind, PipeRequestKind::InputsList);
    EXPECT_EQ(got[1].kind, PipeRequestKind::Empty);
    EXPECT_EQ(got[2].kind, PipeRequestKind::Close);
    got = r.feed(QByteArray(PipeRequestLimit + 10, 'x'));
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].text.size(), PipeRequestLimit);
    EXPECT_EQ(got[0].kind, PipeRequestKind::Script);
    EXPECT_EQ(r.pending(), 10);
    got = r.finish();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].text, QByteArray(10, 'x'));
}

TEST(PipeRequests, WatchStepFunction) {
    PipeLinkWatch w;
    EXPECT_FALSE(w.pass());
    w.idSeen();
    for (int p = 1; p <= 21; ++p) EXPECT_FALSE(w.pass()) << p;
    EXPECT_TRUE(w.pass());
    EXPECT_FALSE(w.linked());
    EXPECT_FALSE(w.pass());
}
