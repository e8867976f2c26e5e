#include "app/update_wiring.h"

#include <QMetaObject>
#include <QThread>

#include "app/connection_control.h"
#include "app/tokno.h"
#include "app/windows/tupdatewin.h"
#include "protocol/command_table.h"

namespace kyr {

void RunInWindowThread(QObject* context, const std::function<void()>& call) {
    if (QThread::currentThread() == context->thread()) call();
    else QMetaObject::invokeMethod(context, call, Qt::BlockingQueuedConnection);
}

void InstallUpdateWindow(Tokno& okno, Tupdatewin& window) {
    ConnectionControl& c = okno.connection();
    window.attach(c.queue(), &c.queue(), c.state(), okno);
    CommandTableHooks& h = c.commandTable().hooks;
    Tupdatewin* w = &window;
    h.ShowFirmwareInfo = [w](const std::vector<uint8_t>& reply) { RunInWindowThread(w, [w, reply] { w->ShowFirmwareInfo(reply); }); };
    h.AppendFirmwareInfo = [w](const QString& line) { RunInWindowThread(w, [w, line] { w->AppendLine(line); }); };
    h.HideUpdateBusy = [w] { RunInWindowThread(w, [w] { w->HideBusy(); }); };
    h.FirmwareUpdateProgress = [w] { RunInWindowThread(w, [w] { w->FirmwareUpdateProgress(); }); };
}

} // namespace kyr
