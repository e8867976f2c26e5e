// The USB detection's port list: the expensive listing of the system's serial devices
// runs only when the device folders may have changed. Headless, with an injected lister
// and a temporary folder in place of /dev.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include "link/usb_detect.h"

using namespace kyr;

namespace {

// Each test sets the lister's answer in `present` and counts its calls in `listings`, which tells
// a kept list from a fresh one. Changes on disk reach the watch through the event loop, so a test
// makes its change, waits with waitForChange, then looks with ports() and checks the count. The
// lister points back at the fixture, so a watch must not outlive it.
struct UsbWatchTest : ::testing::Test {
    QTemporaryDir dev;
    int listings = 0;
    QStringList present;

    UsbPortWatch::Lister lister() {
        // Captures the fixture, not a copy of the list, so a later change to `present` shows at
        // the next listing.
        return [this] {
            ++listings;
            return present;
        };
    }
    void touch(const QString& name) {
        QFile f(dev.filePath(name));
        // A failed assertion leaves only this helper; the calling test runs on.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    // The watcher reports changes through the event loop.
    static bool waitForChange(UsbPortWatch& watch) {
        // Runs the event loop until a change is pending; false after 5 s without one.
        return QTest::qWaitFor([&] { return watch.changePending(); }, 5000);
    }
};

TEST_F(UsbWatchTest, ListsOnceThenKeepsTheListWhileNothingChanges) {
    ASSERT_TRUE(dev.isValid());
    present = {QStringLiteral("ttyACM0")};
    UsbPortWatch watch(lister(), {dev.path()});
    EXPECT_EQ(watch.watchedFolders(), QStringList{dev.path()});
    EXPECT_EQ(watch.ports(), QStringList{QStringLiteral("ttyACM0")});
    for (int tick = 0; tick < 5; ++tick) EXPECT_EQ(watch.ports(), QStringList{QStringLiteral("ttyACM0")});
    EXPECT_EQ(listings, 1);
}

TEST_F(UsbWatchTest, ANewDeviceNodeListsAtTheNextTwoLooks) {
    ASSERT_TRUE(dev.isValid());
    UsbPortWatch watch(lister(), {dev.path()});
    EXPECT_TRUE(watch.ports().isEmpty());
    ASSERT_EQ(listings, 1);

    // The node appears before the system knows it is the panel: the second look finds it.
    touch(QStringLiteral("ttyACM0"));
    ASSERT_TRUE(waitForChange(watch));
    // This look lists while `present` is still empty, so the count goes from 1 to 2; the next look
    // makes it 3, and the one after uses the kept list.
    EXPECT_TRUE(watch.ports().isEmpty());
    present = {QStringLiteral("ttyACM0")};
    EXPECT_EQ(watch.ports(), QStringList{QStringLiteral("ttyACM0")});
    EXPECT_EQ(listings, 3);
    EXPECT_EQ(watch.ports(), QStringList{QStringLiteral("ttyACM0")});
    EXPECT_EQ(listings, 3);

    // Unplugged: the node goes, and so does the port.
    present.clear();
    ASSERT_TRUE(QFile::remove(dev.filePath(QStringLiteral("ttyACM0"))));
    ASSERT_TRUE(waitForChange(watch));
    EXPECT_TRUE(watch.ports().isEmpty());
    EXPECT_EQ(listings, 4);
}

TEST_F(UsbWatchTest, ChangedTimesOrContentsWithoutANewNameCostNoListing) {
    ASSERT_TRUE(dev.isValid());
    touch(QStringLiteral("tty1"));
    UsbPortWatch watch(lister(), {dev.path()});
    watch.ports();
    ASSERT_EQ(listings, 1);
    QFile f(dev.filePath(QStringLiteral("tty1")));
    ASSERT_TRUE(f.open(QIODevice::Append));
    f.write("x");
    f.close();
    ASSERT_TRUE(QFile::setPermissions(dev.filePath(QStringLiteral("tty1")), QFile::ReadOwner));
    // The change is reported, yet the count stays at 1: a notice alone must not cost a listing.
    ASSERT_TRUE(waitForChange(watch));
    watch.ports();
    watch.ports();
    EXPECT_EQ(listings, 1);
}

TEST_F(UsbWatchTest, AFolderThatAppearsLaterIsWatchedFromThen) {
    ASSERT_TRUE(dev.isValid());
    const QString byId = dev.filePath(QStringLiteral("serial/by-id"));
    UsbPortWatch watch(lister(), {dev.path(), byId});
    EXPECT_EQ(watch.watchedFolders(), QStringList{dev.path()});
    watch.ports();
    ASSERT_EQ(listings, 1);

    // Also creates "serial" inside the watched folder, which is what gets noticed, as by-id itself
    // is not watched yet.
    ASSERT_TRUE(QDir().mkpath(byId));
    ASSERT_TRUE(waitForChange(watch));
    watch.ports();
    EXPECT_TRUE(watch.watchedFolders().contains(byId));
    watch.ports();
    const int afterFolder = listings;
    // The exact count is left open; what matters is that it then stays put.
    EXPECT_GE(afterFolder, 2);
    watch.ports();
    EXPECT_EQ(listings, afterFolder);

    QFile link(byId + QStringLiteral("/usb-Kyr_Panel-if00"));
    ASSERT_TRUE(link.open(QIODevice::WriteOnly));
    link.close();
    ASSERT_TRUE(waitForChange(watch));
    watch.ports();
    // Just one look followed the new link, hence one more listing.
    EXPECT_EQ(listings, afterFolder + 1);
}

TEST_F(UsbWatchTest, WithoutAnyFolderToWatchEveryLookLists) {
    UsbPortWatch watch(lister(), {QStringLiteral("/nonexistent/kyr-devices")});
    EXPECT_TRUE(watch.watchedFolders().isEmpty());
    for (int tick = 0; tick < 3; ++tick) watch.ports();
    EXPECT_EQ(listings, 3);
}

} // namespace
