#pragma once
// The pipe link to the diagram editor (TPipeThread of the design): a local socket named
// "diagrampipe" that only this user can reach. The editor asks whether a panel is
// connected ("ID"), fetches the input and output lists, hands over its script, asks for a
// settings write ("SAVE") and says when it closes ("CLOSE").
//
// It runs on the window thread's event loop: the window-side effects (tabs, pop-ups, the
// script memo) are plain calls of the hooks, and the 200 ms pass timer drives the link
// watchdog.
#include <functional>
#include <QHash>
#include <QObject>
#include <QPointer>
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

    static constexpr const char* DefaultName = "diagrampipe";
    static constexpr int PassMs = 200;
    static constexpr int SaveDelayMs = 500;

    explicit TPipeThread(Hooks hooks, QObject* parent = nullptr);
    ~TPipeThread() override;

    // Starts serving; false when the name cannot be served (another copy of the program
    // serves it already). The socket is reachable by this user only.
    bool start(const QString& name = QString::fromLatin1(DefaultName));
    void stop();
    bool running() const;
    QString fullServerName() const;

    // The link state: set by every "ID", cleared by the watchdog.
    bool editorLinked() const { return editorLinked_; }
    // One pass of the loop (the timer calls it; tests step it).
    void pass();

private:
    void onConnection();
    void onReadable(QLocalSocket* socket);
    void handle(QLocalSocket* socket, const PipeRequest& request);

    Hooks hooks_;
    QLocalServer* server_ = nullptr;
    QTimer passTimer_;
    PipeLinkWatch watch_;
    bool editorLinked_ = false;
    QHash<QLocalSocket*, PipeRequestReader*> readers_;
};

} // namespace kyr
