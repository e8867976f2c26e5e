// The users window as its installer joins it to the connection: the tag events of the
// polls, the reader bit, the reply steps, and the menu item and tool bar button.
#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>
#include <QToolBar>

#include "pages/users/tuserswindow.h"
#include "pages/users/users_install.h"
#include "protocol/command_queue.h"
#include "protocol/command_table.h"
#include "protocol/online_status.h"
#include "support/fake_command_sink.h"
#include "support/page_fixture.h"
#include "support/recording_feedback.h"
#include "widgets/grid_kit.h"

using namespace kyr;

namespace {

// Plays the connection's part: the installer gets lambdas that read `link` and `poll` at each
// call, so a test steers the window by changing those fields. The after-poll callbacks are kept in
// `reactions` and run only when deliver() calls them.
struct UsersInstallFixture : ::testing::Test {
    test::TextsLoaded texts;
    TUsersWindow window;
    test::FakeCommandSink sink;
    CommandQueue queue;
    test::RecordingFeedback feedback;
    CommandTable commands;
    bool link = true;
    std::shared_ptr<const OnlineStatus> poll;
    std::vector<std::function<void()>> reactions;
    QMenu menu;
    QToolBar bar;
    QAction* help = nullptr;

    void SetUp() override {
        // Made before the install, because the installer takes it as the action its own button
        // goes in front of.
        help = bar.addAction(QStringLiteral("help"));
        InstallUsersWindow(window, {.sink = sink,
                                    .queue = &queue,
                                    .feedback = feedback,
                                    .commands = commands,
                                    .linkOpen = [this] { return link; },
                                    .lastPoll = [this] { return poll; },
                                    .afterPoll = [this](std::function<void()> r) { reactions.push_back(std::move(r)); },
                                    .menu = &menu,
                                    .toolBar = &bar,
                                    .toolBarBefore = help});
    }
    // A poll whose byte 169 is `tagEvent` and byte 153 `panelBits`, then the after-poll calls.
    void deliver(uint8_t tagEvent, uint8_t panelBits = 0) {
        // Each delivery is a new status object. `poll` is set before the reactions run, since
        // lastPoll hands out whatever it holds at that moment.
        auto status = std::make_shared<OnlineStatus>();
        status->system.emplace();
        status->system->b[169] = tagEvent;
        status->system->b[153] = panelBits;
        poll = status;
        for (const auto& r : reactions) r();
    }
    // Column 9 holds the tag boxes, and a user's number is also its grid row.
    bool tagBox(int user) const { return window.usersgrid->isChecked(user, 9); }
};

} // namespace

// An event of 100 + n ticks the box of user n, so 105 ticks row 5 and 107 row 7. Box 5 is cleared
// by hand between two polls that both carry 105: if the repeat were applied, the tick would come
// back.
TEST_F(UsersInstallFixture, TagEventsOfThePollTickTheUsersBoxOncePerChange) {
    ASSERT_EQ(reactions.size(), 1u);
    deliver(100 + 5);
    EXPECT_TRUE(tagBox(5));
    // The same event in the next poll is not applied again.
    window.ShowNfcTag(5, false);
    deliver(100 + 5);
    EXPECT_FALSE(tagBox(5));
    deliver(200 + 5);
    EXPECT_FALSE(tagBox(5));
    deliver(100 + 7);
    EXPECT_TRUE(tagBox(7));
    // "Already programmed" and no event change no box.
    deliver(255);
    deliver(0);
    EXPECT_TRUE(tagBox(7));
    EXPECT_FALSE(tagBox(5));
}

// The first 103 comes while the link is closed and must not count as seen. The same value is
// delivered again once the link is open and has to tick row 3, although a repeat during a
// connection is ignored.
TEST_F(UsersInstallFixture, WithoutALinkThePollsAreNotRead) {
    link = false;
    deliver(100 + 3, PanelBit::NfcReader);
    EXPECT_FALSE(tagBox(3));
    // A child widget counts as invisible while its window is hidden, so without this the check
    // that the button is absent would pass whatever the timer did.
    window.show();
    window.Timer1Timer();
    EXPECT_FALSE(window.nfcButton->isVisible());
    link = true;
    deliver(100 + 3, PanelBit::NfcReader);
    EXPECT_TRUE(tagBox(3));
    window.Timer1Timer();
    EXPECT_TRUE(window.nfcButton->isVisible());
}

TEST_F(UsersInstallFixture, ReplyStepsReachTheWindow) {
    ASSERT_TRUE(commands.hooks.RefreshUserCodes);
    ASSERT_TRUE(commands.hooks.GridToUserCodes);
    ASSERT_TRUE(commands.hooks.UserCodesDeleted);
    // The hook has to return the same bytes as the window's own block, which shows that it is
    // bound to this window and not merely set.
    EXPECT_EQ(commands.hooks.GridToUserCodes(), window.UserCodeBlock());
}

TEST_F(UsersInstallFixture, MenuItemAndToolBarButtonOpenTheWindow) {
    QAction* item = menu.findChild<QAction*>(QStringLiteral("userCodesMenu"));
    ASSERT_NE(item, nullptr);
    const QList<QAction*> actions = bar.actions();
    ASSERT_EQ(actions.size(), 2);
    EXPECT_EQ(actions[0]->objectName(), QStringLiteral("userCodesButton"));
    EXPECT_EQ(actions[1], help);
    item->trigger();
    EXPECT_TRUE(window.isVisible());
    // Hidden again, so that the second check can pass only through the tool bar button.
    window.hide();
    actions[0]->trigger();
    EXPECT_TRUE(window.isVisible());
}
