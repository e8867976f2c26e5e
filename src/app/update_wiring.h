#pragma once
// Connects the firmware update window to the connection's queue and to the reply steps of
// the firmware commands.
#include <functional>

class QObject;

namespace kyr {

class Tokno;
class Tupdatewin;

// Runs `call` in the thread of `context` and waits for it: directly when already there,
// else through that thread's event loop (the communication thread calls windows this way).
void RunInWindowThread(QObject* context, const std::function<void()>& call);

void InstallUpdateWindow(Tokno& okno, Tupdatewin& window);

} // namespace kyr
