#pragma once
// The pipe link to the diagram editor (TPipeThread of the design): a local socket named
// "diagrampipe" that only this user can reach. The editor asks whether a panel is
// connected ("ID"), fetches the input and output lists, hands over its script, asks for a
// settings write ("SAVE") and says when it closes ("CLOSE").
//
// It runs on the window thread's event loop: the window-side effects (tabs, pop-ups, the
// script memo) are plain calls of the hooks, and the 200 ms pass timer drives the link
// watchdog.
//
// The name lives in the shared temporary folder, where any user can put a socket or a
// file first. Such a thing is never removed nor talked to: the server then serves the
// same name in a folder only this user controls and says so. That folder is
// $XDG_RUNTIME_DIR when it is this user's alone, else one made for this run with a name
// nobody can know beforehand, in the temporary folder or, when a socket path there would
// be too long, under /tmp. The editor is led to it by its environment. A client that sends and
// never reads is no longer read once a bounded amount of answers waits for it, and a
// client silent for minutes is dropped; each client is served on its own, so none of
// them holds the pipe for the others.
#include <deque>
#include <functional>
#include <QElapsedTimer>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QProcessEnvironment>
#include <QString>
#include <QTimer>

#include "protocol/pipe_requests.h"

class QLocalServer;
class QLocalSocket;

namespace kyr {

class TPipeThread : public QObject {
    Q_OBJECT
public:
    struct Hooks {
        std::function<bool()> panelConnected;
        std::function<int()> inputCount;
        std::function<int()> outputCount;
        std::function<QString(int)> inputLocation;    // 0-based input
        std::function<QString(int)> outputLocation;   // 0-based output
        std::function<bool()> editorMethodChosen;     // the script comes from the diagram editor
        std::function<void(bool firstId)> showLinked; // disable the logic tabs, choose the method
        std::function<void(const QString&)> showMessage;
        std::function<void(const QByteArray& script)> applyScript;
        std::function<void(bool enabled)> enableLogicTabs;
        std::function<bool()> queueSettingsWrite;     // false when the queue refused it
        std::function<void()> focusMainWindow;
    };

    // Why the pipe is not at its usual place.
    enum class Detour {
        None,
        NameTaken,     // another user's socket or file, or something that is no socket
        PathTooLong,   // the temporary folder's path leaves no room for a socket's name
        NotMade,       // the system refused the socket there
    };

    // How start() ended.
    enum class Serving {
        Shared,        // at the name's usual place, where the editor looks
        Private,       // the usual place is held by another user or is no socket: served
                       // in this user's own folder instead
        OtherCopy,     // another copy of the program of this user serves the name
        Unavailable,   // nowhere
    };

    static constexpr const char* DefaultName = "diagrampipe";
    static constexpr int PassMs = 200;
    static constexpr int SaveDelayMs = 500;
    // Answers that may wait unread for one client before its requests are read no more.
    static constexpr qint64 UnreadReplyLimit = 64 * 1024;
    // A client that sends nothing for this long is dropped (the editor says "ID" every
    // few seconds).
    static constexpr int DefaultSilentLimitMs = 3 * 60 * 1000;
    // Clients served at once.
    static constexpr int ClientLimit = 4;
    // A request ends at its zero byte. Text without one is taken as a request only when the
    // client closes or has then sent nothing for this long. A writer that is running puts
    // the pieces of one request milliseconds apart (a script split by the system came
    // 50 ms apart), so two seconds never cut a request in two; an editor that sends its
    // words unterminated and waits for each answer still gets its "ID" answered well
    // inside the 4.4 s after which the link watchdog would end the link.
    static constexpr int DefaultQuietLimitMs = 2000;

    explicit TPipeThread(Hooks hooks, QObject* parent = nullptr);
    ~TPipeThread() override;

    // Starts serving; false when no pipe is served (another copy of the program serves
    // the name already, or neither place can be served). The socket is reachable by this
    // user only. A relative name lives in the temporary folder; an absolute one is a path.
    bool start(const QString& name = QString::fromLatin1(DefaultName));
    void stop();
    bool running() const;
    Serving serving() const { return serving_; }
    QString fullServerName() const;
    // The environment to start the diagram editor with, from `base`: unchanged while the
    // pipe is at the usual place; otherwise TMPDIR names the folder of the pipe the editor
    // must reach (this program's, or another copy's of this user), since the editor, a Qt
    // client of QLocalSocket("diagrampipe"), looks for the name in QDir::tempPath(), which
    // is $TMPDIR (else /tmp). So it reaches this program and not what holds the usual place.
    QProcessEnvironment editorEnvironment(QProcessEnvironment base) const;

    // The folder only this user controls, used alone when the usual place cannot be
    // served. Empty: $XDG_RUNTIME_DIR when it is this user's alone and short enough, else
    // a folder made for this run ("kyr-" and random letters, for this user alone) in the
    // temporary folder, else one under `shortFolderRoot`.
    void setPrivateFolder(const QString& folder) { privateFolder_ = folder; }
    void setShortFolderRoot(const QString& root) { shortFolderRoot_ = root; }
    Detour detour() const { return detour_; }
    void setSilentLimitMs(int ms) { silentLimitMs_ = ms; }
    void setQuietLimitMs(int ms) { quietLimitMs_ = ms; }

    // The link state: set by every "ID", cleared by the watchdog.
    bool editorLinked() const { return editorLinked_; }
    // One pass of the loop (the timer calls it; tests step it).
    void pass();
    // True while passes run: with a client connected or a link still to time out.
    bool passing() const { return passTimer_.isActive(); }
    int clientCount() const { return int(clients_.size()); }
    // Answers written but not yet taken by the clients.
    qint64 unreadReplyBytes() const;

private:
    struct Client {
        PipeRequestReader reader;
        std::deque<PipeRequest> requests;
        QElapsedTimer heard;
        QTimer quiet;   // runs while an unterminated text waits for more
    };

    bool listenAt(const QString& path);
    bool listenPrivately(const QString& baseName);
    bool listenInNewFolder(const QString& root, const QString& baseName);
    void onConnection();
    void serveClient(QLocalSocket* socket);
    void clientWentQuiet(QLocalSocket* socket);
    void dropClient(QLocalSocket* socket);
    void handle(QLocalSocket* socket, const PipeRequest& request);

    Hooks hooks_;
    QLocalServer* server_ = nullptr;
    QTimer passTimer_;
    PipeLinkWatch watch_;
    bool editorLinked_ = false;
    Serving serving_ = Serving::Unavailable;
    QString privateFolder_;
    QString shortFolderRoot_ = QStringLiteral("/tmp");
    QString madeFolder_;     // made for this run: removed when the pipe stops
    Detour detour_ = Detour::None;
    QString usualPath_;      // where the editor looks unless told otherwise
    QString editorPath_;     // the pipe the editor is to reach: ours or another copy's
    int silentLimitMs_ = DefaultSilentLimitMs;
    int quietLimitMs_ = DefaultQuietLimitMs;
    QHash<QLocalSocket*, Client*> clients_;
};

// The installer's words for where the pipe is served when not at its usual place (the
// status line's warning); empty at the usual place or with another copy of the program.
QString PipeWarningText(const TPipeThread& pipe);
// Why the pipe is served nowhere, in the installer's words; empty while it is served (by
// this program or another copy of it).
QString PipeUnservedReason(const TPipeThread& pipe);

} // namespace kyr
