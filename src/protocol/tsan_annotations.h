#pragma once
// Hand-over points that ThreadSanitizer cannot see by itself: the system's Qt libraries
// are not built with it, so a thread's end seen through QThread::wait() is invisible to
// it. The annotations cost nothing in other builds.
#if defined(__SANITIZE_THREAD__)
extern "C" void __tsan_acquire(void* addr);
extern "C" void __tsan_release(void* addr);
#define KYR_TSAN_ACQUIRE(a) __tsan_acquire(a)
#define KYR_TSAN_RELEASE(a) __tsan_release(a)
#else
#define KYR_TSAN_ACQUIRE(a) ((void)(a))
#define KYR_TSAN_RELEASE(a) ((void)(a))
#endif

namespace kyr {

// Put first in a thread's run(): when run() returns, by any path, all it did is handed
// over; the owner takes it with KYR_TSAN_ACQUIRE(thread) after QThread::wait().
struct TsanReleaseOnReturn {
    void* at;
    ~TsanReleaseOnReturn() { KYR_TSAN_RELEASE(at); }
};

} // namespace kyr
