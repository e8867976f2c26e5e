#pragma once
// Calls from the communication thread into a window: the reply steps and the after-poll
// calls run in that thread, and a window may only be touched in its own.
#include <functional>

class QObject;

namespace kyr {

// Runs `call` in the thread of `context` and waits for it: directly when already there,
// else through that thread's event loop (the communication thread calls windows this way).
void RunInWindowThread(QObject* context, const std::function<void()>& call);

} // namespace kyr
