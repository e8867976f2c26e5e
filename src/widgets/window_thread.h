#pragma once
// Runs a call in the window thread and waits for it: the communication thread reaches the
// windows this way from the command table's reply steps.
#include <functional>

class QObject;

namespace kyr {

// Runs `call` in the thread of `context` and waits for it: directly when already there,
// else through that thread's event loop.
void RunInWindowThread(QObject* context, const std::function<void()>& call);

} // namespace kyr
