#include "logic/pipe_server.h"

#include <QLocalServer>
#include <QLocalSocket>

namespace kyr {

TPipeThread::TPipeThread(Hooks hooks, QObject* parent) : QObject(parent), hooks_(std::move(hooks)) {
    passTimer_.setInterval(PassMs);
    connect(&passTimer_, &QTimer::timeout, this, &TPipeThread::pass);
}

TPipeThread::~TPipeThread() { stop(); }

bool TPipeThread::start(const QString& name) {
    stop();
    // A name another copy of the program serves stays its own; only a stale socket file
    // left by a program that ended is removed.
    {
        QLocalSocket probe;
        probe.connectToServer(name);
        if (probe.waitForConnected(100)) {
            probe.disconnectFromServer();
            return false;
        }
    }
    QLocalServer::removeServer(name);
    server_ = new QLocalServer(this);
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    server_->setMaxPendingConnections(1);
    if (!server_->listen(name)) {
        delete server_;
        server_ = nullptr;
        return false;
    }
    connect(server_, &QLocalServer::newConnection, this, &TPipeThread::onConnection);
    passTimer_.start();
    return true;
}

void TPipeThread::stop() {
    passTimer_.stop();
    for (auto it = readers_.begin(); it != readers_.end(); ++it) {
        delete it.value();
        it.key()->disconnect(this);
        it.key()->abort();
        it.key()->deleteLater();
    }
    readers_.clear();
    if (server_) {
        server_->close();
        delete server_;
        server_ = nullptr;
    }
}

bool TPipeThread::running() const { return server_ && server_->isListening(); }

QString TPipeThread::fullServerName() const { return server_ ? server_->fullServerName() : QString(); }

void TPipeThread::pass() {
    if (watch_.pass()) {
        editorLinked_ = false;
        if (hooks_.enableLogicTabs) hooks_.enableLogicTabs(true);
    }
}

void TPipeThread::onConnection() {
    while (QLocalSocket* socket = server_->nextPendingConnection()) {
        // One editor at a time, as the pipe has one instance.
        if (!readers_.isEmpty()) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        readers_.insert(socket, new PipeRequestReader);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { onReadable(socket); });
        connect(socket, &QLocalSocket::disconnected, this, [this, socket] {
            if (PipeRequestReader* reader = readers_.take(socket)) {
                for (const PipeRequest& r : reader->finish()) handle(socket, r);
                delete reader;
            }
            socket->deleteLater();
        });
        if (socket->bytesAvailable() > 0) onReadable(socket);
    }
}

void TPipeThread::onReadable(QLocalSocket* socket) {
    PipeRequestReader* reader = readers_.value(socket);
    if (!reader) return;
    const QByteArray bytes = socket->readAll();
    for (const PipeRequest& r : reader->feed(bytes)) handle(socket, r);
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

} // namespace kyr
