// The close sequence stops and joins the worker threads before it frees what they use.
#include <gtest/gtest.h>

#include <atomic>

#include <QTest>
#include <QThread>

#include "support/shell_fixture.h"

using namespace kyr;
using namespace kyr::test;

namespace {

// Ends when asked to.
class CooperativeThread : public QThread {
protected:
    // Checks the interruption flag about once a millisecond and runs no event loop, so quit()
    // would have no effect on it. Only requestInterruption() ends it.
    void run() override {
        while (!isInterruptionRequested()) msleep(1);
    }
};

// Ignores every request; ends only when the test lets it.
class StubbornThread : public QThread {
public:
    // Atomic because the test writes it from its own thread while run() keeps reading it.
    std::atomic<bool> mayEnd{false};

protected:
    void run() override {
        while (!mayEnd) msleep(1);
    }
};

} // namespace

TEST_F(ShellFixture, CloseJoinsEveryThreadBeforeReleasingSharedObjects) {
    Tokno& w = start();
    CooperativeThread discovery, pipe, comm;
    std::atomic<bool> sessionEnded{false};
    QStringList order;
    discovery.start();
    pipe.start();
    comm.start();
    w.workers().setDiscoveryThread(&discovery);
    w.workers().setPipeThread(&pipe);
    // This callback is where comm is asked to end, so the test also proves that the session
    // callback runs before the join.
    w.workers().setCommThread(&comm, [&] {
        order << "endSession";
        sessionEnded = true;
        comm.requestInterruption();
    });
    // Samples the three threads at the moment of release. One that still ran would turn the
    // expected "running=0" into "running=1".
    w.workers().addSharedObject([&] {
        order << QStringLiteral("release running=%1").arg(discovery.isRunning() || pipe.isRunning() || comm.isRunning());
    });

    EXPECT_TRUE(w.close());
    EXPECT_TRUE(sessionEnded);
    EXPECT_TRUE(discovery.isFinished() && pipe.isFinished() && comm.isFinished());
    EXPECT_EQ(order, (QStringList{"endSession", "release running=0"}));
    EXPECT_TRUE(feedback.popUps.contains(Ids(608)));
    EXPECT_TRUE(QFile::exists(path("config.ini")));
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(ShellFixture, AThreadThatDoesNotEndKeepsWhatItUses) {
    auto env = environment();
    env.closeLimits.joinMs = 100;
    env.closeLimits.commRounds = 2;
    env.closeLimits.commRoundMs = 50;
    env.closeLimits.commAbortMs = 100;
    // Built by hand instead of through start(), because the shortened limits have to be in the
    // environment the constructor receives.
    okno = std::make_unique<Tokno>(env);
    okno->FormCreate();
    StubbornThread comm;
    comm.start();
    bool aborted = false, released = false;
    okno->workers().setCommThread(&comm, [] {}, [&] { aborted = true; });
    okno->workers().addSharedObject([&] { released = true; });

    EXPECT_TRUE(okno->close());
    EXPECT_TRUE(aborted);
    // The close succeeds although comm still runs, but the shared object must stay: the thread
    // could still be using it.
    EXPECT_FALSE(released);
    EXPECT_TRUE(feedback.popUps.contains(QStringLiteral("Błąd zamykania aplikacji typ:ZorekBridge")));

    // The thread has to end before comm leaves the scope, since destroying a running QThread
    // aborts the program. The release that was held back can then be made by hand.
    comm.mayEnd = true;
    ASSERT_TRUE(comm.wait(10000));
    EXPECT_TRUE(okno->workers().releaseShared());
    EXPECT_TRUE(released);
}

TEST_F(ShellFixture, ThreadsThatFreeThemselvesAreNotTouched) {
    Tokno& w = start();
    auto* discovery = new CooperativeThread;
    QObject::connect(discovery, &QThread::finished, discovery, &QObject::deleteLater);
    discovery->start();
    w.workers().setDiscoveryThread(discovery);
    discovery->requestInterruption();   // it ends (and frees itself) before the close
    // The wait processes events, which lets deleteLater take effect. After that the raw pointer
    // may dangle, so the state is asked of workers() and not of the thread.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !w.workers().discoveryRunning(); }, 10000));
    EXPECT_TRUE(w.close());
    EXPECT_FALSE(w.workers().anyRunning());
}
