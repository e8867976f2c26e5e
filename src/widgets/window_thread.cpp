/*
 * Hands a call to an object's thread synchronously, calling directly on that thread because a
 * blocking queued call would deadlock there.
 */
#include "widgets/window_thread.h"

#include <QMetaObject>
#include <QObject>
#include <QThread>

namespace kyr {

void RunInWindowThread(QObject* context, const std::function<void()>& call) {
    if (QThread::currentThread() == context->thread()) call();
    else QMetaObject::invokeMethod(context, call, Qt::BlockingQueuedConnection);
}

} // namespace kyr
