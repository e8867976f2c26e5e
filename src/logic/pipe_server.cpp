#include "logic/pipe_server.h"

#include <cerrno>
#include <cstdlib>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>

#include "image/texts.h"

namespace kyr {

namespace {

// Bytes taken from a client at one time: a few requests, so that one burst neither
// stalls the window thread nor queues answers beyond the bound.
constexpr qint64 PipeReadChunk = 4096;

enum class PipePlace { Missing, OwnSocket, Foreign };

// What lies at a socket path. Anything that is not a socket of this user (another user's
// socket, a file, a link) is foreign: it is never removed nor connected to.
PipePlace PipePlaceOf(const QString& path) {
    struct stat st {};
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return errno == ENOENT ? PipePlace::Missing : PipePlace::Foreign;
    if (S_ISSOCK(st.st_mode) && st.st_uid == ::geteuid()) return PipePlace::OwnSocket;
    return PipePlace::Foreign;
}

// A folder this user alone owns and can enter: no link, no access for group or others.
bool FolderOfThisUserAlone(const QString& folder) {
    struct stat st {};
    if (folder.isEmpty() || ::lstat(QFile::encodeName(folder).constData(), &st) != 0) return false;
    return S_ISDIR(st.st_mode) && st.st_uid == ::geteuid() && (st.st_mode & 077) == 0;
}

// A Unix socket's path, with its terminator, must fit the address's path field; Qt
// refuses a longer name, and so would the editor's connect.
bool FitsSocketAddress(const QString& path) {
    return size_t(QFile::encodeName(path).size()) < sizeof(sockaddr_un{}.sun_path);
}

// The folder's path as the editor will see it (Qt makes the temporary path canonical),
// empty when it does not exist.
QString CanonicalFolder(const QString& folder) {
    return folder.isEmpty() ? QString() : QFileInfo(folder).canonicalFilePath();
}

constexpr char MadeFolderPattern[] = "kyr-XXXXXX";

bool OwnServerAnswers(const QString& path) {
    QLocalSocket probe;
    probe.connectToServer(path);
    const bool answered = probe.waitForConnected(100);
    if (answered) probe.disconnectFromServer();
    return answered;
}


// Bytes the client wrote that Qt has not taken from the socket yet.
bool SystemHasMoreToRead(QLocalSocket* socket) {
    int waiting = 0;
    const qintptr fd = socket->socketDescriptor();
    return fd >= 0 && ::ioctl(int(fd), FIONREAD, &waiting) == 0 && waiting > 0;
}
} // namespace

TPipeThread::TPipeThread(Hooks hooks, QObject* parent) : QObject(parent), hooks_(std::move(hooks)) {
    passTimer_.setInterval(PassMs);
    connect(&passTimer_, &QTimer::timeout, this, &TPipeThread::pass);
}

TPipeThread::~TPipeThread() { stop(); }

bool TPipeThread::listenInNewFolder(const QString& root, const QString& baseName) {
    const QString canonical = CanonicalFolder(root);
    if (canonical.isEmpty() ||
        !FitsSocketAddress(canonical + u'/' + QLatin1String(MadeFolderPattern) + u'/' + baseName))
        return false;
    // A name nobody can know before it exists, made by this user for this user alone
    // (mode 0700): no one else can have put a folder or a server there first.
    QByteArray folder = QFile::encodeName(canonical + u'/' + QLatin1String(MadeFolderPattern));
    if (!::mkdtemp(folder.data())) return false;
    const QString made = QFile::decodeName(folder);
    if (FolderOfThisUserAlone(made) && listenAt(made + u'/' + baseName)) {
        madeFolder_ = made;
        return true;
    }
    ::rmdir(folder.constData());
    return false;
}

bool TPipeThread::listenPrivately(const QString& baseName) {
    if (!privateFolder_.isEmpty())
        return FolderOfThisUserAlone(privateFolder_) && FitsSocketAddress(privateFolder_ + u'/' + baseName) &&
               listenAt(privateFolder_ + u'/' + baseName);
    // The runtime folder first: a second copy of the program finds the first one's pipe
    // there (listenAt then leaves OtherCopy).
    const QString runtime = CanonicalFolder(qEnvironmentVariable("XDG_RUNTIME_DIR"));
    if (FolderOfThisUserAlone(runtime) && FitsSocketAddress(runtime + u'/' + baseName) &&
        listenAt(runtime + u'/' + baseName))
        return true;
    if (serving_ == Serving::OtherCopy) return false;
    return listenInNewFolder(QDir::tempPath(), baseName) || listenInNewFolder(shortFolderRoot_, baseName);
}

bool TPipeThread::listenAt(const QString& path) {
    switch (PipePlaceOf(path)) {
    case PipePlace::Foreign:
        return false;
    case PipePlace::OwnSocket:
        // A name another copy of the program serves stays its own; only a stale socket
        // left by a program that ended is removed.
        if (OwnServerAnswers(path)) {
            serving_ = Serving::OtherCopy;
            editorPath_ = path;
            return false;
        }
        QLocalServer::removeServer(path);
        break;
    case PipePlace::Missing:
        break;
    }
    server_ = new QLocalServer(this);
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    server_->setMaxPendingConnections(ClientLimit);
    // The server puts its socket in place by renaming: a foreign thing that appeared
    // meanwhile makes it fail (the temporary folder is sticky), and it is checked again.
    if (!server_->listen(path) || PipePlace::OwnSocket != PipePlaceOf(path)) {
        delete server_;
        server_ = nullptr;
        return false;
    }
    connect(server_, &QLocalServer::newConnection, this, &TPipeThread::onConnection);
    return true;
}

bool TPipeThread::start(const QString& name) {
    stop();
    serving_ = Serving::Unavailable;
    editorPath_.clear();
    const bool absolute = name.startsWith(u'/');
    const QString shared = absolute ? name : QDir::tempPath() + u'/' + name;
    usualPath_ = shared;
    detour_ = Detour::None;
    if (!FitsSocketAddress(shared)) detour_ = Detour::PathTooLong;
    else if (listenAt(shared)) serving_ = Serving::Shared;
    else if (serving_ != Serving::OtherCopy)
        detour_ = PipePlaceOf(shared) == PipePlace::Foreign ? Detour::NameTaken : Detour::NotMade;
    if (detour_ != Detour::None) {
        const QString base = absolute ? name.section(u'/', -1) : name;
        // A copy of the program that serves there already leaves it OtherCopy.
        if (listenPrivately(base)) serving_ = Serving::Private;
    }
    if (!server_) return false;
    editorPath_ = server_->fullServerName();
    passTimer_.start();
    return true;
}

void TPipeThread::stop() {
    passTimer_.stop();
    const auto sockets = clients_.keys();
    for (QLocalSocket* socket : sockets) dropClient(socket);
    if (server_) {
        server_->close();
        delete server_;
        server_ = nullptr;
    }
    // The folder made for this run goes with the pipe, with what the editor put there (a Qt
    // program keeps its runtime folder in $TMPDIR when it has no other); only this user can
    // write in it, and links in it are removed, not followed.
    if (!madeFolder_.isEmpty()) QDir(madeFolder_).removeRecursively();
    madeFolder_.clear();
}

bool TPipeThread::running() const { return server_ && server_->isListening(); }

QString TPipeThread::fullServerName() const { return server_ ? server_->fullServerName() : QString(); }

QProcessEnvironment TPipeThread::editorEnvironment(QProcessEnvironment base) const {
    if (editorPath_.isEmpty() || editorPath_ == usualPath_) return base;
    // The editor asks for the name alone; only the folder can be handed to it. Qt makes
    // the temporary path canonical, which leads to the same socket.
    base.insert(QStringLiteral("TMPDIR"), QFileInfo(editorPath_).absolutePath());
    return base;
}

qint64 TPipeThread::unreadReplyBytes() const {
    qint64 sum = 0;
    for (auto it = clients_.cbegin(); it != clients_.cend(); ++it) sum += it.key()->bytesToWrite();
    return sum;
}

void TPipeThread::pass() {
    if (watch_.pass()) {
        editorLinked_ = false;
        if (hooks_.enableLogicTabs) hooks_.enableLogicTabs(true);
    }
    const auto sockets = clients_.keys();
    for (QLocalSocket* socket : sockets) {
        Client* c = clients_.value(socket);
        if (!c) continue;
        if (c->heard.elapsed() > silentLimitMs_) dropClient(socket);
        else serveClient(socket);
    }
    // With no editor connected and no link to time out a pass has nothing to do: the
    // program sleeps until the next connection instead of waking five times a second.
    if (clients_.isEmpty() && !watch_.linked()) passTimer_.stop();
}

void TPipeThread::onConnection() {
    if (!passTimer_.isActive()) passTimer_.start();
    while (QLocalSocket* socket = server_->nextPendingConnection()) {
        // Each client is served on its own; a few at a time.
        if (clients_.size() >= ClientLimit) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        auto* c = new Client;
        c->heard.start();
        c->quiet.setSingleShot(true);
        connect(&c->quiet, &QTimer::timeout, this, [this, socket] { clientWentQuiet(socket); });
        clients_.insert(socket, c);
        // What waits unread in the program stays bounded too: past this the client's
        // writes wait in the system.
        socket->setReadBufferSize(4 * PipeReadChunk);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { serveClient(socket); });
        connect(socket, &QLocalSocket::bytesWritten, this, [this, socket] { serveClient(socket); });
        connect(socket, &QLocalSocket::disconnected, this, [this, socket] {
            Client* c = clients_.value(socket);
            if (!c) return;
            // What the client sent before it went is still taken, as it was read.
            while (true) {
                while (!c->requests.empty()) {
                    const PipeRequest r = std::move(c->requests.front());
                    c->requests.pop_front();
                    handle(socket, r);
                    if (!clients_.contains(socket)) return;
                }
                if (socket->bytesAvailable() <= 0) break;
                for (PipeRequest& r : c->reader.feed(socket->read(PipeReadChunk))) c->requests.push_back(std::move(r));
            }
            for (const PipeRequest& r : c->reader.finish()) {
                handle(socket, r);
                if (!clients_.contains(socket)) return;
            }
            dropClient(socket);
        });
        if (socket->bytesAvailable() > 0) serveClient(socket);
    }
}

void TPipeThread::serveClient(QLocalSocket* socket) {
    while (Client* c = clients_.value(socket)) {
        if (socket->state() != QLocalSocket::ConnectedState) return;
        // Answers the client does not take stop its requests from being read; they are
        // read again as it takes them (bytesWritten).
        if (socket->bytesToWrite() >= UnreadReplyLimit) return;
        if (!c->requests.empty()) {
            const PipeRequest r = std::move(c->requests.front());
            c->requests.pop_front();
            handle(socket, r);
            continue;
        }
        if (socket->bytesAvailable() <= 0) return;
        const QByteArray bytes = socket->read(PipeReadChunk);
        if (bytes.isEmpty()) return;
        c->heard.restart();
        for (PipeRequest& r : c->reader.feed(bytes)) c->requests.push_back(std::move(r));
        // A request may reach us in any number of reads: what is left without its zero byte
        // waits for the rest, and counts as a whole request once the client closes or goes
        // quiet. Every byte that comes starts the quiet interval again.
        if (c->reader.pending() > 0) c->quiet.start(quietLimitMs_);
        else c->quiet.stop();
    }
}

void TPipeThread::clientWentQuiet(QLocalSocket* socket) {
    Client* c = clients_.value(socket);
    if (!c || c->reader.pending() == 0) return;
    // Bytes that wait unread (held back while answers go untaken) are no quiet client:
    // they are read first, and a text still open after them waits again.
    if (socket->bytesAvailable() > 0 || SystemHasMoreToRead(socket)) {
        serveClient(socket);
        return;
    }
    for (PipeRequest& r : c->reader.finish()) c->requests.push_back(std::move(r));
    serveClient(socket);
}

void TPipeThread::dropClient(QLocalSocket* socket) {
    delete clients_.take(socket);
    socket->disconnect(this);
    socket->abort();
    socket->deleteLater();
}

void TPipeThread::handle(QLocalSocket* socket, const PipeRequest& request) {
    auto reply = [socket](const QByteArray& bytes) {
        if (socket->state() == QLocalSocket::ConnectedState) socket->write(bytes);
    };
    auto connected = [this] { return hooks_.panelConnected && hooks_.panelConnected(); };
    switch (request.kind) {
    case PipeRequestKind::Empty:
        return;
    case PipeRequestKind::Id: {
        const bool firstId = !editorLinked_;
        if (connected() && hooks_.showLinked) hooks_.showLinked(firstId);
        watch_.idSeen();
        editorLinked_ = true;
        reply(PipeReply(connected() ? "KyrGSMIP64" : "NOCOMM"));
        return;
    }
    case PipeRequestKind::InputsList:
        reply(BuildPipeLineList('I', hooks_.inputCount ? hooks_.inputCount() : 0,
                                [this](int n) { return hooks_.inputLocation ? hooks_.inputLocation(n) : QString(); }));
        return;
    case PipeRequestKind::OutputsList:
        reply(BuildPipeLineList('O', hooks_.outputCount ? hooks_.outputCount() : 0,
                                [this](int n) { return hooks_.outputLocation ? hooks_.outputLocation(n) : QString(); }));
        return;
    case PipeRequestKind::Save: {
        // A write asked for by the editor sends its script: only while its method is chosen,
        // and only to a panel that is there.
        if (!hooks_.editorMethodChosen || !hooks_.editorMethodChosen()) {
            reply(PipeReply("ERROR"));
            return;
        }
        if (!connected()) {
            reply(PipeReply("NOCOMM"));
            return;
        }
        if (hooks_.showMessage) hooks_.showMessage(QStringLiteral("Przesyłanie skryptu logiki z Schemix"));
        QPointer<QLocalSocket> guarded(socket);
        QTimer::singleShot(SaveDelayMs, this, [this, guarded] {
            const bool queued = hooks_.queueSettingsWrite && hooks_.queueSettingsWrite();
            if (hooks_.focusMainWindow) hooks_.focusMainWindow();
            if (guarded && guarded->state() == QLocalSocket::ConnectedState)
                guarded->write(PipeReply(queued ? "OK" : "ERROR"));
        });
        return;
    }
    case PipeRequestKind::Close:
        if (hooks_.enableLogicTabs) hooks_.enableLogicTabs(true);
        if (hooks_.showMessage) hooks_.showMessage(QStringLiteral("Aplikacja Schemix została zamknięta."));
        return;
    case PipeRequestKind::Script:
        if (hooks_.applyScript) hooks_.applyScript(request.text);
        reply(PipeReply("OK"));
        return;
    }
}

QString PipeWarningText(const TPipeThread& pipe) {
    if (pipe.serving() == TPipeThread::Serving::Private) {
        const char* key = pipe.detour() == TPipeThread::Detour::NameTaken     ? "CAP_logic_pipe_private"
                          : pipe.detour() == TPipeThread::Detour::PathTooLong ? "CAP_logic_pipe_private_long"
                                                                              : "CAP_logic_pipe_private_other";
        return TrId(key).replace(QStringLiteral("%s"), pipe.fullServerName());
    }
    if (pipe.serving() == TPipeThread::Serving::Unavailable)
        return Tr(QStringLiteral("CAP_logic_pipe_unavailable")).replace(QStringLiteral("%s"), PipeUnservedReason(pipe));
    return QString();
}

QString PipeUnservedReason(const TPipeThread& pipe) {
    if (pipe.serving() != TPipeThread::Serving::Unavailable) return QString();
    switch (pipe.detour()) {
    case TPipeThread::Detour::NameTaken: return Tr(QStringLiteral("MSG_logic_pipe_why_taken"));
    case TPipeThread::Detour::PathTooLong: return Tr(QStringLiteral("MSG_logic_pipe_why_long"));
    case TPipeThread::Detour::NotMade:
    case TPipeThread::Detour::None: break;
    }
    return Tr(QStringLiteral("MSG_logic_pipe_why_other"));
}

} // namespace kyr
