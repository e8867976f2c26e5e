// The update items of the main window: refused on a remote link, and a missing firmware
// updater reported without ending the program.
#include <gtest/gtest.h>

#include <QAction>
#include <QTest>

#include "app/connection_control.h"
#include "app/update_wiring.h"
#include "app/windows/tupdatewin.h"
#include "support/shell_fixture.h"

using namespace kyr;
using namespace kyr::test;

TEST_F(ShellFixture, UpdateItemsRefuseARemoteLinkAndReportAMissingUpdater) {
    Tokno& w = start();
    Tupdatewin window;
    InstallUpdateWindow(w, window);
    InstallUpdateMenu(w, window);
    auto* remote = w.findChild<QAction*>(QStringLiteral("remoteupdate"));
    auto* gsm = w.findChild<QAction*>(QStringLiteral("flasher"));
    ASSERT_TRUE(remote && gsm && w.findChild<QAction*>(QStringLiteral("flashelte")));

    w.connection().state().remoteSession = true;
    int beeps = feedback.errorBeeps;
    remote->trigger();
    EXPECT_EQ(feedback.errorBeeps, beeps + 1);
    EXPECT_FALSE(window.isVisible());
    gsm->trigger();
    EXPECT_EQ(feedback.errorBeeps, beeps + 2);
    EXPECT_EQ(feedback.statuses.last(), Tr(QStringLiteral("MSG_update_not_on_remote")));

    w.connection().state().remoteSession = false;
    remote->trigger();
    EXPECT_TRUE(window.isVisible());
    // No updater beside the program: the box, and the program goes on.
    const int boxes = feedback.errorBoxes.size();
    gsm->trigger();
    EXPECT_TRUE(QTest::qWaitFor([&] { return feedback.errorBoxes.size() > boxes; }, 10000));
    EXPECT_EQ(feedback.errorBoxes.last(), Ids(135));
    window.hide();
}
