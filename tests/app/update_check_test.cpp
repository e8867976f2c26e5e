// The program update check against an HTTPS server on loopback whose self-signed
// certificate only the test trusts; version comparison; the updater programs' paths.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QSslKey>
#include <QSslServer>
#include <QSslSocket>
#include <QTemporaryDir>

#include "app/update_check.h"
#include "image/texts.h"

using namespace kyr;

TEST(UpdateCheck, VersionsAreComparedPartByPart) {
    struct Case {
        const char *a, *b;
        int sign;
    } cases[] = {
        {"1.2.3.4", "1.2.3.5", -1}, {"1.2.3.4", "1.2.3.4", 0}, {"1.2.3.5", "1.2.3.4", 1},
        {"1.9.0.0", "1.10.0.0", -1},   // one number per part, not a·1000 + b·100 + ...
        {"2.0.0.0", "1.10.0.0", 1},   {"1.2", "1.2.0.0", 0},       {"1.2.x.1", "1.2.0.1", 0},
    };
    for (const auto& c : cases) {
        const int r = CompareProgramVersions(QString::fromLatin1(c.a), QString::fromLatin1(c.b));
        // Reduces the result to -1, 0 or 1, so the comparison is free to return any negative or
        // positive number.
        EXPECT_EQ((r > 0) - (r < 0), c.sign) << c.a << " vs " << c.b;
    }
}

TEST(UpdateCheck, DocumentNeedsAllThreeTexts) {
    EXPECT_TRUE(ParseVersionDocument(R"({"ver":"1.0.0.0","descr":"d","fileurl":"https://x/y"})"));
    EXPECT_FALSE(ParseVersionDocument(R"({"ver":"1.0.0.0","descr":"d"})"));
    // A version given as a JSON number is refused, not converted to text.
    EXPECT_FALSE(ParseVersionDocument(R"({"ver":1,"descr":"d","fileurl":"https://x/y"})"));
    EXPECT_FALSE(ParseVersionDocument("not json"));
}

// The setting becomes the host part of a fixed HTTPS address. A port is allowed, but an empty
// setting, or one that brings its own path, query or user name, gives an invalid URL, so the
// setting cannot redirect the request within the address.
TEST(UpdateCheck, ServerSettingIsAHostOnly) {
    EXPECT_EQ(VersionDocumentUrl(QStringLiteral("www.example.com")).toString(),
              QStringLiteral("https://www.example.com/wsparcie/download/kyripmangerVersion/info64.json"));
    EXPECT_TRUE(VersionDocumentUrl(QStringLiteral("127.0.0.1:4443")).isValid());
    EXPECT_FALSE(VersionDocumentUrl(QString()).isValid());
    EXPECT_FALSE(VersionDocumentUrl(QStringLiteral("evil.example/x?y=")).isValid());
    EXPECT_FALSE(VersionDocumentUrl(QStringLiteral("user@evil.example")).isValid());
}

TEST(UpdateCheck, UpdatersStartFromTheProgramFolderWithoutAShell) {
    const UpdaterProgram gsm = UpdaterFor(UpdaterKind::Gsm, QStringLiteral("/opt/kyr"));
    EXPECT_EQ(gsm.program, QStringLiteral("/opt/kyr/updaterGSM/KyrGSMIPUpdate64.exe"));
    EXPECT_EQ(gsm.workingDirectory, QStringLiteral("/opt/kyr/updaterGSM"));
    const UpdaterProgram lte = UpdaterFor(UpdaterKind::Lte, QStringLiteral("/opt/kyr"));
    EXPECT_EQ(lte.program, QStringLiteral("/opt/kyr/updaterLTE/KyrLTEIPUpdate64.exe"));
    QString program, dir;
    // Starts non-empty, so that an empty list afterwards proves the launcher was handed no
    // arguments, not that it was never called.
    QStringList args{QStringLiteral("x")};
    // The launcher passed in replaces the real process start: it records what would be run and
    // reports success, so no updater program is needed here.
    EXPECT_TRUE(StartUpdater(lte, [&](const QString& p, const QStringList& a, const QString& d) {
        program = p;
        args = a;
        dir = d;
        return true;
    }));
    EXPECT_EQ(program, lte.program);
    EXPECT_TRUE(args.isEmpty());
    EXPECT_EQ(dir, lte.workingDirectory);
    // A missing updater is reported, not ignored.
    QTemporaryDir empty;
    // Without a launcher argument the real start is tried, and in an empty folder it has to return
    // false.
    EXPECT_FALSE(StartUpdater(UpdaterFor(UpdaterKind::Gsm, empty.path())));
}

namespace {

// Serves one fixed body over HTTPS on 127.0.0.1.
struct HttpsServer {
    QTemporaryDir dir;
    QSslServer server;
    // Read when a request is answered, not when the server starts, so a test can change it between
    // checks.
    QByteArray body;
    QSslCertificate certificate;
    int requests = 0;

    bool start() {
        QProcess openssl;
        openssl.setWorkingDirectory(dir.path());
        openssl.start(QStringLiteral("openssl"),
                      {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"), QStringLiteral("rsa:2048"),
                       QStringLiteral("-nodes"), QStringLiteral("-keyout"), QStringLiteral("key.pem"), QStringLiteral("-out"),
                       QStringLiteral("cert.pem"), QStringLiteral("-days"), QStringLiteral("2"), QStringLiteral("-subj"),
                       QStringLiteral("/CN=127.0.0.1"), QStringLiteral("-addext"), QStringLiteral("subjectAltName=IP:127.0.0.1")});
        if (!openssl.waitForFinished(30000) || openssl.exitCode() != 0) return false;
        QFile c(dir.filePath(QStringLiteral("cert.pem"))), k(dir.filePath(QStringLiteral("key.pem")));
        if (!c.open(QIODevice::ReadOnly) || !k.open(QIODevice::ReadOnly)) return false;
        certificate = QSslCertificate(c.readAll());
        QSslConfiguration ssl = QSslConfiguration::defaultConfiguration();
        ssl.setLocalCertificate(certificate);
        ssl.setPrivateKey(QSslKey(k.readAll(), QSsl::Rsa));
        server.setSslConfiguration(ssl);
        QObject::connect(&server, &QTcpServer::pendingConnectionAvailable, [this] {
            // One signal may stand for several waiting connections, so the queue is emptied each
            // time.
            while (QTcpSocket* s = server.nextPendingConnection()) {
                // QSslServer queues QSslSocket objects, which is what makes this cast valid.
                auto* socket = static_cast<QSslSocket*>(s);
                QObject::connect(socket, &QIODevice::readyRead, socket, [this, socket] {
                    // A request can arrive in pieces. Peeking leaves the bytes in place until the
                    // blank line that ends the headers is there; reading them after that keeps a
                    // later signal from answering the same request again.
                    if (!socket->peek(8192).contains("\r\n\r\n")) return;
                    socket->readAll();
                    ++requests;
                    socket->write("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nConnection: close\r\nContent-Length: " +
                                  QByteArray::number(body.size()) + "\r\n\r\n" + body);
                    // Closes only after the queued answer has been written out.
                    socket->disconnectFromHost();
                });
            }
        });
        // Port 0 lets the system pick a free one, so host() is meaningful only after this call has
        // succeeded.
        return server.listen(QHostAddress(QStringLiteral("127.0.0.1")), 0);
    }
    QString host() const { return QStringLiteral("127.0.0.1:%1").arg(server.serverPort()); }
};

struct CheckRun {
    // Failed until a finished signal says otherwise, so a check that never ends is not taken for a
    // success.
    UpdateChecker::Outcome outcome = UpdateChecker::Outcome::Failed;
    QStringList messages, questions;
    QList<QUrl> opened;
};

// Runs one whole check and returns what the user would have seen: questions, messages and opened
// addresses. The answer stands for the user's reply to the question, and without trust the
// server's certificate stays unknown to the checker. The callbacks hold references to locals,
// which is fine because the checker does not outlive this function.
CheckRun Check(HttpsServer& server, const QString& programVersion, bool manual, bool answer, bool trust = true) {
    CheckRun run;
    UpdateChecker::Ui ui;
    ui.ask = [&](const QString&, const QString& text) {
        run.questions << text;
        return answer;
    };
    ui.message = [&](const QString& t) { run.messages << t; };
    ui.open = [&](const QUrl& u) {
        run.opened << u;
        return true;
    };
    UpdateChecker checker(programVersion, ui);
    checker.setServer(server.host());
    if (trust) checker.addCaCertificates({server.certificate});
    QSignalSpy spy(&checker, &UpdateChecker::finished);
    checker.CheckLatestVersion(manual);
    // The signal may come during the call itself, and wait() sees only later ones, so the count is
    // looked at first.
    EXPECT_TRUE(spy.count() > 0 || spy.wait(20000));
    if (!spy.isEmpty()) run.outcome = spy.first().first().value<UpdateChecker::Outcome>();
    return run;
}

} // namespace

TEST(UpdateCheck, AgainstALocalHttpsServer) {
    HttpsServer server;
    ASSERT_TRUE(server.start());
    const QString failed = Tr(QStringLiteral("MSG_update_check_failed"));
    const QString none = Tr(QStringLiteral("MSG_update_none"));

    server.body = R"({"ver":"1.2.3.5","descr":"Poprawki","fileurl":"https://download.example/kyr-setup.exe"})";
    CheckRun r = Check(server, QStringLiteral("1.2.3.4"), false, true);
    EXPECT_EQ(r.outcome, UpdateChecker::Outcome::Newer);
    ASSERT_EQ(r.questions.size(), 1);
    EXPECT_TRUE(r.questions[0].contains(QStringLiteral("1.2.3.5")));
    EXPECT_TRUE(r.questions[0].contains(QStringLiteral("Poprawki")));
    ASSERT_EQ(r.opened.size(), 1);
    EXPECT_EQ(r.opened[0], QUrl(QStringLiteral("https://download.example/kyr-setup.exe")));

    // No opens nothing.
    r = Check(server, QStringLiteral("1.2.3.4"), true, false);
    EXPECT_EQ(r.questions.size(), 1);
    EXPECT_TRUE(r.opened.isEmpty());

    // Same or older: silent in the background, a message when asked for.
    r = Check(server, QStringLiteral("1.2.3.5"), false, true);
    EXPECT_EQ(r.outcome, UpdateChecker::Outcome::NotNewer);
    EXPECT_TRUE(r.messages.isEmpty());
    r = Check(server, QStringLiteral("1.2.3.6"), true, true);
    EXPECT_EQ(r.messages, QStringList{none});

    server.body = R"({"ver":"1.10.0.0","descr":"d","fileurl":"https://download.example/x.exe"})";
    EXPECT_EQ(Check(server, QStringLiteral("1.9.0.0"), false, false).outcome, UpdateChecker::Outcome::Newer);
    EXPECT_EQ(Check(server, QStringLiteral("2.0.0.0"), false, false).outcome, UpdateChecker::Outcome::NotNewer);

    // A document without "fileurl", or with an address that is not HTTPS, is a failure
    // in either mode, and nothing is opened.
    server.body = R"({"ver":"9.0.0.0","descr":"d"})";
    r = Check(server, QStringLiteral("1.0.0.0"), false, true);
    EXPECT_EQ(r.messages, QStringList{failed});
    // The last address reaches the document as C:\\x.exe, which JSON reads as C:\x.exe. The
    // document therefore still parses, and it is the address that gets refused.
    for (const char* url : {"file:///etc/passwd", "http://download.example/x.exe", "C:\\\\x.exe"}) {
        server.body = QByteArray(R"({"ver":"9.0.0.0","descr":"d","fileurl":")") + url + "\"}";
        r = Check(server, QStringLiteral("1.0.0.0"), false, true);
        EXPECT_EQ(r.outcome, UpdateChecker::Outcome::Failed) << url;
        EXPECT_TRUE(r.opened.isEmpty()) << url;
        EXPECT_EQ(r.messages, QStringList{failed}) << url;
    }

    // A certificate nobody vouches for is no answer.
    server.body = R"({"ver":"9.0.0.0","descr":"d","fileurl":"https://download.example/x.exe"})";
    r = Check(server, QStringLiteral("1.0.0.0"), true, true, false);
    EXPECT_EQ(r.outcome, UpdateChecker::Outcome::Failed);
    EXPECT_TRUE(r.opened.isEmpty());
}
