// The identify buttons of the modules page inside the real main window: the step before
// a scan asked for by hand.
#include <gtest/gtest.h>

#include <QApplication>
#include <QToolButton>

#include "app/application.h"
#include "app/connection_control.h"
#include "pages/modules/modules_page.h"
#include "support/shell_fixture.h"

using namespace kyr;
using namespace kyr::test;

TEST_F(ShellFixture, IdentifyClearsThePendingRescanAndTheQueueAndShowsTheBusyCursor) {
    ApplicationWindows windows(environment());
    ConnectionControl& connection = windows.okno->connection();
    ModulesPage& modules = *windows.pages.modules;
    struct Case {
        QToolButton* button;
        int bus;
    };
    for (const Case& k : {Case{modules.controls().identify1, 0}, Case{modules.controls().identify2, 1}}) {
        connection.state().moduleRescanPending = true;
        connection.state().commThreadRunning = true;   // as while a link is open
        connection.queue().ClearCommandQueue();
        const int32_t readSettings = 3;   // anything queued before the click
        ASSERT_TRUE(connection.queue().QueueCommand(readSettings, 0));
        ASSERT_TRUE(connection.queue().QueueCommand(readSettings, 0));
        k.button->click();
        EXPECT_FALSE(connection.state().moduleRescanPending) << k.bus;
        ASSERT_EQ(connection.queue().CommandQueueCount(), 1) << k.bus;
        const CommandRequest r = connection.queue().TakeCommand();
        EXPECT_EQ(r.command, CmdScanModules);
        EXPECT_EQ(r.parameter, k.bus);
        ASSERT_NE(QApplication::overrideCursor(), nullptr) << k.bus;
        EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
        connection.SetWaitCursor(false);   // what the scan's answer does
        connection.state().commThreadRunning = false;
    }
    // Without a link nothing is queued for a later connection, and the installer is told.
    feedback = RecordingFeedback{};
    modules.controls().identify1->click();
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(connection.queue().CommandQueueCount(), 0);
    EXPECT_EQ(feedback.errorBeeps, 1);
    EXPECT_TRUE(feedback.statuses.contains(Tr(QStringLiteral("MSG_mod_no_link"))));
}
