// The pipe link from the diagram editor's side: a small client talks to the server over
// a local socket of a name of its own, so that parallel runs do not meet.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QElapsedTimer>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QTemporaryDir>
#include <QTest>

#include "image/texts.h"
#include "logic/pipe_server.h"
#include "protocol/pipe_requests.h"
#include "support/page_fixture.h"
#include "support/scoped_variable.h"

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

TEST_F(PipeFixture, PassesRestWhileNobodyIsThereAndComeBackWithAClient) {
    // Linked and connected: the passes run.
    send("ID");
    reply();
    ASSERT_TRUE(server->passing());
    // The client goes: the passes still run until the link has timed out, then rest.
    client.disconnectFromServer();
    ASSERT_TRUE(QTest::qWaitFor([this] { return client.state() == QLocalSocket::UnconnectedState; }, 5000));
    EXPECT_TRUE(server->passing());
    for (int p = 0; p < 22 && server->editorLinked(); ++p) server->pass();
    EXPECT_FALSE(server->editorLinked());
    EXPECT_TRUE(QTest::qWaitFor([this] { return !server->passing(); }, 5000));
    // A new editor brings them back, and is served.
    QLocalSocket again;
    QByteArray answer;
    QObject::connect(&again, &QLocalSocket::readyRead, [&] { answer += again.readAll(); });
    again.connectToServer(name);
    ASSERT_TRUE(again.waitForConnected(5000));
    EXPECT_TRUE(QTest::qWaitFor([this] { return server->passing(); }, 5000));
    again.write(QByteArray("ID", 3));
    again.flush();
    EXPECT_TRUE(QTest::qWaitFor([&] { return answer.contains('\0'); }, 5000));
    EXPECT_TRUE(server->editorLinked());
    again.abort();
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

TEST_F(PipeFixture, ARequestIsOneWriteWithOrWithoutItsZeroByte) {
    for (const QByteArray& bytes : {QByteArray("ID"), QByteArray("ID", 3)}) {
        client.write(bytes);
        client.flush();
        EXPECT_EQ(reply(), "KyrGSMIP64") << bytes.size();
    }
    client.write("INPUTSLIST");
    client.flush();
    EXPECT_TRUE(reply().startsWith("I1 Centrala;"));
    const QByteArray script("main(){\rwhile(1){\rseto(3,O3);\r};\r};");
    client.write(script);
    client.flush();
    EXPECT_EQ(reply(), "OK");
    ASSERT_EQ(scripts.size(), 1);
    EXPECT_EQ(scripts[0], script);
}

namespace {

// A script of `size` bytes as the diagram editor writes one: lines ended by CR.
QByteArray LongScript(qsizetype size) {
    QByteArray s("main(){\rwhile(1){\r");
    for (int n = 1; s.size() < size; n = n % 40 + 1) s += "seto(" + QByteArray::number(n) + ",O" + QByteArray::number(n) + ");\r";
    s.truncate(size - 5);
    s += "\r};};";
    return s;
}

} // namespace

// A request reaches the program in as many reads as the system makes of it: it ends at its
// zero byte, or, without one, when the client closes or goes quiet.
TEST_F(PipeFixture, ARequestSplitAcrossReadsIsOneRequest) {
    const QByteArray script = LongScript(5410);
    ASSERT_EQ(script.size(), 5410);
    struct Case {
        const char* what;
        QList<QByteArray> pieces;   // written 50 ms apart
        QByteArray reply;
        QList<QByteArray> scripts;
    };
    const Case cases[] = {
        {"a script in two writes, then its zero", {script.left(3000), script.mid(3000) + '\0'}, "OK", {script}},
        {"a script in two writes without a zero", {script.left(3000), script.mid(3000)}, "OK", {script}},
        {"ID a byte at a time, then its zero", {"I", "D", QByteArray(1, '\0')}, "KyrGSMIP64", {}},
        {"ID a byte at a time without a zero", {"I", "D"}, "KyrGSMIP64", {}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        scripts.clear();
        received.clear();
        for (const QByteArray& piece : k.pieces) {
            client.write(piece);
            client.flush();
            QTest::qWait(50);
        }
        EXPECT_EQ(reply(TPipeThread::DefaultQuietLimitMs + 5000), k.reply);
        // One answer only, and nothing of the request taken for a script of its own.
        settle();
        EXPECT_TRUE(received.isEmpty()) << received.constData();
        EXPECT_EQ(scripts, k.scripts);
    }
}

// Zero-terminated requests are answered as they come, several of them in one read, and a
// text left open behind them waits for the rest.
TEST_F(PipeFixture, SeveralRequestsInOneReadAreAnsweredAtOnce) {
    server->setQuietLimitMs(60 * 60 * 1000);   // a text without its zero is never taken here
    const QByteArray script("main(){\rwhile(1){\rseto(7,O7);\r};\r};");
    client.write(QByteArrayLiteral("ID\0INPUTSLIST\0OUTSLIST\0") + script + QByteArrayLiteral("\0SAV"));
    client.flush();
    EXPECT_EQ(reply(), "KyrGSMIP64");
    EXPECT_TRUE(reply().startsWith("I1 Centrala;"));
    EXPECT_TRUE(reply().startsWith("O1 Centrala;"));
    EXPECT_EQ(reply(), "OK");
    EXPECT_EQ(scripts, QList<QByteArray>{script});
    client.write(QByteArray("E\0", 2));   // the rest of "SAVE"
    client.flush();
    EXPECT_EQ(reply(), "OK");
    EXPECT_EQ(writesQueued, 1);
    EXPECT_EQ(scripts.size(), 1);
}

// A text without its zero byte is a request once the client closes: its script is taken.
TEST_F(PipeFixture, TextWithoutItsZeroIsARequestWhenTheClientCloses) {
    server->setQuietLimitMs(60 * 60 * 1000);
    const QByteArray script = LongScript(5410);
    client.write(script.left(3000));
    client.flush();
    QTest::qWait(50);
    client.write(script.mid(3000));
    client.flush();
    ASSERT_TRUE(client.waitForBytesWritten(5000) || client.bytesToWrite() == 0);
    client.disconnectFromServer();
    ASSERT_TRUE(QTest::qWaitFor([this] { return !scripts.isEmpty() && server->clientCount() == 0; }, 5000));
    EXPECT_EQ(scripts, QList<QByteArray>{script});
}

// A text without its zero byte is a request once the client has sent nothing for the quiet
// interval, not before.
TEST_F(PipeFixture, TextWithoutItsZeroIsARequestAfterTheQuietInterval) {
    constexpr int Quiet = 1000;
    server->setQuietLimitMs(Quiet);
    for (const QByteArray& word : {QByteArray("ID"), QByteArray("INPUTSLIST")}) {
        SCOPED_TRACE(word.constData());
        QElapsedTimer t;
        t.start();
        client.write(word);
        client.flush();
        const QByteArray answer = reply(Quiet + 5000);
        EXPECT_GE(t.elapsed(), Quiet * 9 / 10);   // the timer's own slack
        if (word == "ID") EXPECT_EQ(answer, "KyrGSMIP64");
        else EXPECT_TRUE(answer.startsWith("I1 Centrala;"));
    }
    EXPECT_TRUE(scripts.isEmpty());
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

namespace {

// An owner the tests run as never: the program runs as root here, so a chown stands for
// another user's file in the shared folder.
constexpr uid_t OtherUser = 54321;

uid_t OwnerOf(const QString& path) {
    struct stat st {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_uid : uid_t(-1);
}

// A socket file bound and left behind, as a program that ended leaves it.
bool LeaveSocketFile(const QString& path) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un a {};
    a.sun_family = AF_UNIX;
    const QByteArray p = QFile::encodeName(path);
    std::memcpy(a.sun_path, p.constData(), std::min<size_t>(p.size(), sizeof a.sun_path - 1));
    const bool ok = ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
    ::close(fd);
    return ok;
}

TPipeThread::Hooks PanelHooks() {
    TPipeThread::Hooks h;
    h.panelConnected = [] { return true; };
    return h;
}

QByteArray AskId(const QString& path) {
    QLocalSocket s;
    s.connectToServer(path);
    if (!s.waitForConnected(5000)) return "<no connection>";
    s.write(QByteArray("ID", 3));
    QByteArray got;
    QTest::qWaitFor([&] {
        got += s.readAll();
        return got.contains('\0');
    }, 5000);
    return got.left(got.indexOf('\0'));
}

} // namespace

TEST(PipeOwner, AnotherUsersServerIsNeitherTalkedToNorRemoved) {
    QTemporaryDir shared, own;
    ASSERT_TRUE(shared.isValid() && own.isValid());
    const QString path = shared.filePath(QStringLiteral("diagrampipe"));
    QLocalServer foreign;
    ASSERT_TRUE(foreign.listen(path));
    ASSERT_EQ(::lchown(QFile::encodeName(path).constData(), OtherUser, OtherUser), 0);

    TPipeThread pipe(PanelHooks());
    pipe.setPrivateFolder(own.path());
    ASSERT_TRUE(pipe.start(path));
    EXPECT_EQ(pipe.serving(), TPipeThread::Serving::Private);
    EXPECT_EQ(pipe.fullServerName(), own.filePath(QStringLiteral("diagrampipe")));
    EXPECT_EQ(AskId(pipe.fullServerName()), "KyrGSMIP64");
    // The other user's socket is where it was, and nothing of ours knocked at it.
    EXPECT_EQ(OwnerOf(path), OtherUser);
    EXPECT_FALSE(foreign.waitForNewConnection(50));
    EXPECT_FALSE(foreign.hasPendingConnections());
}

// The editor asks for the name alone; a Qt client looks for it in QDir::tempPath(), which
// follows TMPDIR. The environment the editor is started with leads it to the pipe the
// program serves, never to what holds the usual place; at the usual place it is left as
// it was.
TEST(PipeOwner, TheEditorsEnvironmentLeadsToThePipeServed) {
    QTemporaryDir shared, own;
    ASSERT_TRUE(shared.isValid() && own.isValid());
    const QString usual = shared.filePath(QStringLiteral("diagrampipe"));
    QLocalServer squatter;
    ASSERT_TRUE(squatter.listen(usual));
    ASSERT_EQ(::lchown(QFile::encodeName(usual).constData(), OtherUser, OtherUser), 0);
    QProcessEnvironment base;
    base.insert(QStringLiteral("TMPDIR"), shared.path());
    base.insert(QStringLiteral("LANG"), QStringLiteral("pl_PL.UTF-8"));

    TPipeThread pipe(PanelHooks());
    pipe.setPrivateFolder(own.path());
    ASSERT_TRUE(pipe.start(usual));
    ASSERT_EQ(pipe.serving(), TPipeThread::Serving::Private);
    const QProcessEnvironment editor = pipe.editorEnvironment(base);
    EXPECT_EQ(editor.value(QStringLiteral("TMPDIR")), own.path());
    EXPECT_EQ(editor.value(QStringLiteral("LANG")), QStringLiteral("pl_PL.UTF-8"));

    // As the editor resolves the name with that environment: the program answers.
    const QByteArray oldTmp = qgetenv("TMPDIR");
    qputenv("TMPDIR", QFile::encodeName(editor.value(QStringLiteral("TMPDIR"))));
    const QByteArray answer = AskId(QStringLiteral("diagrampipe"));
    qputenv("TMPDIR", oldTmp);
    if (oldTmp.isNull()) qunsetenv("TMPDIR");
    EXPECT_EQ(answer, "KyrGSMIP64");
    EXPECT_FALSE(squatter.hasPendingConnections());

    // A second copy of the program of this user leads its editor to the first copy's pipe.
    TPipeThread second(PanelHooks());
    second.setPrivateFolder(own.path());
    EXPECT_FALSE(second.start(usual));
    EXPECT_EQ(second.serving(), TPipeThread::Serving::OtherCopy);
    EXPECT_EQ(second.editorEnvironment(base).value(QStringLiteral("TMPDIR")), own.path());

    // Served at the usual place: the environment is the one given.
    pipe.stop();
    squatter.close();
    TPipeThread usualPipe(PanelHooks());
    ASSERT_TRUE(usualPipe.start(usual));
    ASSERT_EQ(usualPipe.serving(), TPipeThread::Serving::Shared);
    EXPECT_EQ(usualPipe.editorEnvironment(base), base);
}

TEST(PipeOwner, ThingsInTheWayAndTheirOutcome) {
    struct Case {
        const char* what;
        std::function<void(const QString& path)> put;
        bool privateFolderUsable;
        TPipeThread::Serving serving;
        uid_t ownerAfter;   // of the thing at the usual place
    };
    const Case cases[] = {
        {"nothing", [](const QString&) {}, true, TPipeThread::Serving::Shared, 0},
        {"a stale socket of ours", [](const QString& p) { ASSERT_TRUE(LeaveSocketFile(p)); }, true,
         TPipeThread::Serving::Shared, 0},
        {"a stale socket of another user", [](const QString& p) {
             ASSERT_TRUE(LeaveSocketFile(p));
             ASSERT_EQ(::lchown(QFile::encodeName(p).constData(), OtherUser, OtherUser), 0);
         }, true, TPipeThread::Serving::Private, OtherUser},
        {"a file of another user", [](const QString& p) {
             QFile f(p);
             ASSERT_TRUE(f.open(QIODevice::WriteOnly));
             f.write("playlist");
             f.close();
             ASSERT_EQ(::lchown(QFile::encodeName(p).constData(), OtherUser, OtherUser), 0);
         }, true, TPipeThread::Serving::Private, OtherUser},
        {"a file of ours that is no socket", [](const QString& p) {
             QFile f(p);
             ASSERT_TRUE(f.open(QIODevice::WriteOnly));
         }, true, TPipeThread::Serving::Private, 0},
        {"a link", [](const QString& p) {
             ASSERT_EQ(::symlink("/nonexistent/elsewhere", QFile::encodeName(p).constData()), 0);
         }, true, TPipeThread::Serving::Private, 0},
        {"another user's socket and no folder of our own", [](const QString& p) {
             ASSERT_TRUE(LeaveSocketFile(p));
             ASSERT_EQ(::lchown(QFile::encodeName(p).constData(), OtherUser, OtherUser), 0);
         }, false, TPipeThread::Serving::Unavailable, OtherUser},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir shared, own;
        ASSERT_TRUE(shared.isValid() && own.isValid());
        // A folder others can enter is no private place.
        if (!c.privateFolderUsable) ::chmod(QFile::encodeName(own.path()).constData(), 0755);
        const QString path = shared.filePath(QStringLiteral("diagrampipe"));
        c.put(path);
        TPipeThread pipe(PanelHooks());
        pipe.setPrivateFolder(own.path());
        EXPECT_EQ(pipe.start(path), c.serving != TPipeThread::Serving::Unavailable);
        EXPECT_EQ(pipe.serving(), c.serving);
        if (c.serving == TPipeThread::Serving::Shared) EXPECT_EQ(pipe.fullServerName(), path);
        if (c.serving != TPipeThread::Serving::Unavailable) EXPECT_EQ(AskId(pipe.fullServerName()), "KyrGSMIP64");
        EXPECT_EQ(OwnerOf(path), c.ownerAfter);
    }
}

namespace {

// A folder inside `base` whose path is too long for a socket's name in it.
QString LongFolderIn(const QString& base) {
    const QString folder = base + u'/' + QString(60, u'x') + u'/' + QString(60, u'y');
    return QDir().mkpath(folder) ? folder : QString();
}

QString FolderOf(const QString& path) { return QFileInfo(path).absolutePath(); }

bool OnlyThisUsersFolder(const QString& folder) {
    struct stat st {};
    return ::lstat(QFile::encodeName(folder).constData(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::geteuid() &&
           (st.st_mode & 0777) == 0700;
}

// The answer to "ID" of the pipe the editor reaches with this environment: it asks for
// the name alone, which Qt looks up in $TMPDIR.
QByteArray AskIdAsTheEditor(const QProcessEnvironment& editor) {
    const test::ScopedVariable tmp("TMPDIR", QFile::encodeName(editor.value(QStringLiteral("TMPDIR"))));
    return AskId(QStringLiteral("diagrampipe"));
}

} // namespace

// Another user who made the folder "kyr-<uid>" in the temporary folder before the program
// (and holds the usual name) does not keep the pipe from being served: its folder is made
// for each run under a name nobody can know beforehand, for this user alone, and goes when
// the pipe stops. The editor is led to it.
TEST(PipeOwner, ThePrivateFolderIsMadeForEachRunUnderANameNobodyKnows) {
    const test::TextsLoaded texts;
    QTemporaryDir shared;
    ASSERT_TRUE(shared.isValid());
    const test::ScopedVariable tmp("TMPDIR", QFile::encodeName(shared.path()));
    const test::ScopedVariable runtime("XDG_RUNTIME_DIR", QByteArray());
    const QString usual = shared.filePath(QStringLiteral("diagrampipe"));
    QLocalServer squatter;
    ASSERT_TRUE(squatter.listen(usual));
    ASSERT_EQ(::lchown(QFile::encodeName(usual).constData(), OtherUser, OtherUser), 0);
    const QString guessed = shared.filePath(QStringLiteral("kyr-%1").arg(::geteuid()));
    ASSERT_TRUE(QDir().mkdir(guessed));
    ASSERT_EQ(::chmod(QFile::encodeName(guessed).constData(), 0777), 0);
    ASSERT_EQ(::lchown(QFile::encodeName(guessed).constData(), OtherUser, OtherUser), 0);
    QProcessEnvironment base;
    base.insert(QStringLiteral("TMPDIR"), shared.path());

    TPipeThread first(PanelHooks()), second(PanelHooks());
    ASSERT_TRUE(first.start());
    ASSERT_TRUE(second.start());
    for (const TPipeThread* pipe : {&first, &second}) {
        EXPECT_EQ(pipe->serving(), TPipeThread::Serving::Private);
        EXPECT_EQ(pipe->detour(), TPipeThread::Detour::NameTaken);
        const QString folder = FolderOf(pipe->fullServerName());
        EXPECT_EQ(FolderOf(folder), QDir(shared.path()).canonicalPath());
        EXPECT_NE(folder, QDir(guessed).canonicalPath());
        EXPECT_TRUE(OnlyThisUsersFolder(folder));
        EXPECT_EQ(pipe->editorEnvironment(base).value(QStringLiteral("TMPDIR")), folder);
        EXPECT_EQ(AskIdAsTheEditor(pipe->editorEnvironment(base)), "KyrGSMIP64");
        EXPECT_EQ(PipeWarningText(*pipe), Tr(QStringLiteral("CAP_logic_pipe_private")).replace(QStringLiteral("%s"), pipe->fullServerName()));
        EXPECT_TRUE(PipeUnservedReason(*pipe).isEmpty());
    }
    EXPECT_NE(FolderOf(first.fullServerName()), FolderOf(second.fullServerName()));
    EXPECT_FALSE(squatter.hasPendingConnections());
    EXPECT_EQ(OwnerOf(usual), OtherUser);
    EXPECT_EQ(OwnerOf(guessed), OtherUser);
    const QString firstFolder = FolderOf(first.fullServerName());
    first.stop();
    EXPECT_FALSE(QFileInfo::exists(firstFolder));
}

// A temporary or runtime folder whose path leaves no room for a socket's name: the pipe is
// served in a folder with a short path made for the run, and the editor is led there.
TEST(PipeOwner, ATooLongPathFallsBackToAShortFolder) {
    const test::TextsLoaded texts;
    QTemporaryDir top, runtimeTop;
    QTemporaryDir shortRoot(QStringLiteral("/tmp/kyrpipe-XXXXXX"));
    ASSERT_TRUE(top.isValid() && runtimeTop.isValid() && shortRoot.isValid());
    const QString longTemp = LongFolderIn(top.path());
    const QString longRuntime = LongFolderIn(runtimeTop.path());
    const QString shortRuntime = runtimeTop.filePath(QStringLiteral("run"));
    ASSERT_FALSE(longTemp.isEmpty() || longRuntime.isEmpty());
    ASSERT_TRUE(QDir().mkdir(shortRuntime));
    for (const QString& f : {longRuntime, shortRuntime}) ASSERT_EQ(::chmod(QFile::encodeName(f).constData(), 0700), 0);
    struct Case {
        const char* what;
        QString temp, runtime;
        QString servedIn;   // the folder's parent; empty: the runtime folder itself
        TPipeThread::Detour detour;
    };
    const Case cases[] = {
        {"long temporary folder", longTemp, QString(), shortRoot.path(), TPipeThread::Detour::PathTooLong},
        {"long temporary and runtime folders", longTemp, longRuntime, shortRoot.path(), TPipeThread::Detour::PathTooLong},
        {"long temporary folder, short runtime folder", longTemp, shortRuntime, QString(), TPipeThread::Detour::PathTooLong},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const test::ScopedVariable tmp("TMPDIR", QFile::encodeName(c.temp));
        const test::ScopedVariable runtime("XDG_RUNTIME_DIR", c.runtime.isEmpty() ? QByteArray() : QFile::encodeName(c.runtime));
        QProcessEnvironment base;
        base.insert(QStringLiteral("TMPDIR"), c.temp);
        TPipeThread pipe(PanelHooks());
        pipe.setShortFolderRoot(shortRoot.path());
        ASSERT_TRUE(pipe.start());
        EXPECT_EQ(pipe.serving(), TPipeThread::Serving::Private);
        EXPECT_EQ(pipe.detour(), c.detour);
        const QString folder = FolderOf(pipe.fullServerName());
        if (c.servedIn.isEmpty()) {
            EXPECT_EQ(folder, QDir(c.runtime).canonicalPath());
        } else {
            EXPECT_EQ(FolderOf(folder), QDir(c.servedIn).canonicalPath());
            EXPECT_TRUE(OnlyThisUsersFolder(folder));
        }
        EXPECT_LT(QFile::encodeName(pipe.fullServerName()).size(), qsizetype(sizeof(sockaddr_un{}.sun_path)));
        EXPECT_EQ(AskIdAsTheEditor(pipe.editorEnvironment(base)), "KyrGSMIP64");
        EXPECT_EQ(PipeWarningText(pipe),
                  Tr(QStringLiteral("CAP_logic_pipe_private_long")).replace(QStringLiteral("%s"), pipe.fullServerName()));
    }
}

// Served nowhere: the reason is given in the installer's words, and the editor is led
// nowhere.
TEST(PipeOwner, ServedNowhereSaysWhy) {
    const test::TextsLoaded texts;
    QTemporaryDir top, own;
    ASSERT_TRUE(top.isValid() && own.isValid());
    const QString longTemp = LongFolderIn(top.path());
    ASSERT_FALSE(longTemp.isEmpty());
    const QString taken = top.filePath(QStringLiteral("diagrampipe"));
    ASSERT_TRUE(LeaveSocketFile(taken));
    ASSERT_EQ(::lchown(QFile::encodeName(taken).constData(), OtherUser, OtherUser), 0);
    // A folder others can enter is no private place.
    ASSERT_EQ(::chmod(QFile::encodeName(own.path()).constData(), 0755), 0);
    const test::ScopedVariable runtime("XDG_RUNTIME_DIR", QByteArray());
    QProcessEnvironment base;
    base.insert(QStringLiteral("TMPDIR"), QStringLiteral("/somewhere"));

    {
        TPipeThread pipe(PanelHooks());
        pipe.setPrivateFolder(own.path());
        EXPECT_FALSE(pipe.start(taken));
        EXPECT_EQ(pipe.serving(), TPipeThread::Serving::Unavailable);
        EXPECT_EQ(pipe.detour(), TPipeThread::Detour::NameTaken);
        EXPECT_EQ(PipeUnservedReason(pipe), Tr(QStringLiteral("MSG_logic_pipe_why_taken")));
        EXPECT_TRUE(PipeUnservedReason(pipe).startsWith(QStringLiteral("jego nazwa")));
        EXPECT_EQ(PipeWarningText(pipe), Tr(QStringLiteral("CAP_logic_pipe_unavailable")).replace(QStringLiteral("%s"), PipeUnservedReason(pipe)));
        EXPECT_EQ(pipe.editorEnvironment(base), base);
    }
    {
        const test::ScopedVariable tmp("TMPDIR", QFile::encodeName(longTemp));
        TPipeThread pipe(PanelHooks());
        pipe.setShortFolderRoot(top.filePath(QStringLiteral("no such folder")));
        EXPECT_FALSE(pipe.start());
        EXPECT_EQ(pipe.serving(), TPipeThread::Serving::Unavailable);
        EXPECT_EQ(pipe.detour(), TPipeThread::Detour::PathTooLong);
        EXPECT_EQ(PipeUnservedReason(pipe), Tr(QStringLiteral("MSG_logic_pipe_why_long")));
        // Nothing was left behind in the temporary folder.
        EXPECT_TRUE(QDir(longTemp).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).isEmpty());
    }
}

TEST_F(PipeFixture, SilentClientHoldsNothingAndIsDroppedInTime) {
    client.abort();
    ASSERT_TRUE(QTest::qWaitFor([this] { return server->clientCount() == 0; }, 5000));
    server->setSilentLimitMs(1500);
    QLocalSocket silent;
    silent.connectToServer(name);
    ASSERT_TRUE(silent.waitForConnected(5000));
    ASSERT_TRUE(QTest::qWaitFor([this] { return server->clientCount() == 1; }, 5000));
    // Another client is served beside it.
    QLocalSocket editor;
    editor.connectToServer(name);
    ASSERT_TRUE(editor.waitForConnected(5000));
    QByteArray got;
    QObject::connect(&editor, &QLocalSocket::readyRead, [&] { got += editor.readAll(); });
    QElapsedTimer t;
    t.start();
    int answers = 0;
    while (silent.state() == QLocalSocket::ConnectedState && t.elapsed() < 15000) {
        editor.write(QByteArray("ID", 3));
        ASSERT_TRUE(QTest::qWaitFor([&] { return got.count('\0') > answers; }, 5000));
        ++answers;
        QTest::qWait(100);
    }
    EXPECT_EQ(silent.state(), QLocalSocket::UnconnectedState);
    EXPECT_GE(t.elapsed(), 1000);   // not before its time
    // The editor, which spoke all along, is still served.
    EXPECT_EQ(editor.state(), QLocalSocket::ConnectedState);
    EXPECT_EQ(server->clientCount(), 1);
    editor.write(QByteArray("ID", 3));
    EXPECT_TRUE(QTest::qWaitFor([&] { return got.count('\0') > answers; }, 5000));
}

TEST_F(PipeFixture, ClientThatNeverReadsKeepsTheAnswersBounded) {
    inputs = 200;   // every list answer is the full 1000 characters
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0);
    sockaddr_un a {};
    a.sun_family = AF_UNIX;
    const QByteArray p = QFile::encodeName(server->fullServerName());
    std::memcpy(a.sun_path, p.constData(), p.size());
    ASSERT_EQ(::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
    ::fcntl(fd, F_SETFL, O_NONBLOCK);

    constexpr int Requests = 3000;   // 3 MB of answers
    QByteArray out;
    for (int k = 0; k < Requests; ++k) out += QByteArray("INPUTSLIST", 11);
    qsizetype sent = 0;
    qint64 most = 0;
    auto writeSome = [&] {
        if (sent < out.size()) {
            const ssize_t n = ::send(fd, out.constData() + sent, size_t(out.size() - sent), MSG_NOSIGNAL);
            if (n > 0) sent += n;
        }
        most = std::max(most, server->unreadReplyBytes());
    };
    // The client writes and reads nothing until the program holds back.
    ASSERT_TRUE(QTest::qWaitFor([&] {
        writeSome();
        return sent == out.size() && server->unreadReplyBytes() >= TPipeThread::UnreadReplyLimit;
    }, 20000));
    for (int k = 0; k < 20; ++k) {
        QCoreApplication::processEvents();
        writeSome();
    }
    EXPECT_LT(most, TPipeThread::UnreadReplyLimit + PipeListLimit + 1);
    EXPECT_EQ(server->clientCount(), 2);   // held back, not dropped

    // Once the client reads, every answer comes, whole and in order.
    const QByteArray expected = BuildPipeLineList('I', inputs, [](int n) {
        return n < 16 ? QStringLiteral("Centrala") : QStringLiteral("Moduł rozszerzeń I%1").arg(n - 15);
    });
    ASSERT_EQ(expected.size(), PipeListLimit + 1);
    QByteArray in;
    char buf[65536];
    ASSERT_TRUE(QTest::qWaitFor([&] {
        ssize_t n;
        while ((n = ::recv(fd, buf, sizeof buf, 0)) > 0) in.append(buf, n);
        most = std::max(most, server->unreadReplyBytes());
        return in.size() >= expected.size() * Requests;
    }, 60000));
    ::close(fd);
    EXPECT_EQ(in.size(), expected.size() * Requests);
    EXPECT_EQ(in.left(expected.size()), expected);
    EXPECT_EQ(in.right(expected.size()), expected);
    EXPECT_EQ(in.count('\0'), Requests);
    EXPECT_LT(most, TPipeThread::UnreadReplyLimit + PipeListLimit + 1);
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
