#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include <QStackedWidget>
#include <QTabWidget>
#include <QWidget>

#include "sim/sim_status.h"
#include "widgets/online_site.h"

using namespace kyr;
using kyr::sim::StatusBlockBuilder;

namespace {

// A poll, with an NFC tag event when `nfcEvent` is not 0 (new on the first poll after it
// was absent). Polls are told apart by their snapshot's address.
std::shared_ptr<const OnlineStatus> FeedPollWith(int nfcEvent, int firmware = 38) {
    StatusBlockBuilder b(firmware);
    if (nfcEvent) b.nfcTagEvent(nfcEvent);
    return std::make_shared<OnlineStatus>(CutOnlineStatus(b.bytes(), b.firmwareVersion()));
}

// Runs one poll through the feed as the connection does.
void FeedOnePoll(OnlineSite& site, std::shared_ptr<const OnlineStatus> s, std::initializer_list<FeedStep> steps) {
    site.beginPoll(std::move(s), QString());
    for (FeedStep step : steps) site.run(step);
    site.endPoll();
}

struct FeedRecord {
    std::vector<const OnlineStatus*> seen;
    int events = 0, replays = 0;
    OnlineSite::Callback callback() {
        return [this](const FeedPoll& p) {
            seen.push_back(p.status.get());
            if (p.events.any()) ++events;
            if (p.replay) ++replays;
        };
    }
};

} // namespace

TEST(OnlineSite, InstalledViewReceivesEachPoll) {
    OnlineSite site;
    QWidget view;
    view.show();
    FeedRecord r;
    site.subscribe(&view, FeedStep::ShowOnlineStatus, r.callback());
    const auto first = FeedPollWith(201), second = FeedPollWith(0);
    FeedOnePoll(site, first, {FeedStep::ShowOnlineStatus});
    FeedOnePoll(site, second, {FeedStep::ShowOnlineStatus});
    ASSERT_EQ(r.seen.size(), 2u);
    EXPECT_EQ(r.seen[0], first.get());
    EXPECT_EQ(r.seen[1], second.get());
    EXPECT_EQ(r.events, 1);   // the tag event of the first poll, once
    EXPECT_EQ(r.replays, 0);
    EXPECT_FALSE(site.isStale(&view));
}

TEST(OnlineSite, HiddenViewIsSkippedAndShowsTheLastPollWhenShown) {
    OnlineSite site;
    QWidget view;   // never shown: a closed window
    FeedRecord r;
    site.subscribe(&view, {FeedStep::ShowOnlineStatus, FeedStep::ShowNfcStatus}, r.callback());
    const auto first = FeedPollWith(201), last = FeedPollWith(0);
    FeedOnePoll(site, first, {FeedStep::ShowOnlineStatus, FeedStep::ShowNfcStatus});
    FeedOnePoll(site, last, {FeedStep::ShowOnlineStatus, FeedStep::ShowNfcStatus});
    EXPECT_TRUE(r.seen.empty());
    EXPECT_TRUE(site.isStale(&view));

    view.show();
    // Each missed step once, with the last poll, in step order, and no event announced.
    ASSERT_EQ(r.seen.size(), 2u);
    EXPECT_EQ(r.seen[0], last.get());
    EXPECT_EQ(r.seen[1], last.get());
    EXPECT_EQ(r.events, 0);
    EXPECT_EQ(r.replays, 2);
    EXPECT_FALSE(site.isStale(&view));
    // Shown again without a poll in between: nothing to bring.
    view.hide();
    view.show();
    EXPECT_EQ(r.seen.size(), 2u);
}

TEST(OnlineSite, PageAndTabNotCurrentAreHidden) {
    OnlineSite site;
    QStackedWidget stack;
    auto* other = new QWidget;
    auto* tabs = new QTabWidget;
    stack.addWidget(other);
    stack.addWidget(tabs);
    auto* firstTab = new QWidget;
    auto* secondTab = new QWidget;
    tabs->addTab(firstTab, QStringLiteral("a"));
    tabs->addTab(secondTab, QStringLiteral("b"));
    auto* inTab = new QWidget(secondTab);
    stack.show();
    FeedRecord r;
    site.subscribe(inTab, FeedStep::ShowShutterStatus, r.callback());
    const auto one = FeedPollWith(0);
    FeedOnePoll(site, one, {FeedStep::ShowShutterStatus});
    EXPECT_TRUE(r.seen.empty());   // another page is current
    stack.setCurrentWidget(tabs);
    EXPECT_TRUE(r.seen.empty());   // its tab is not current
    tabs->setCurrentWidget(secondTab);
    ASSERT_EQ(r.seen.size(), 1u);
    EXPECT_EQ(r.seen[0], one.get());
    FeedOnePoll(site, FeedPollWith(0), {FeedStep::ShowShutterStatus});
    EXPECT_EQ(r.seen.size(), 2u);
    EXPECT_EQ(r.replays, 1);
}

TEST(OnlineSite, AlwaysRunSubscriberRunsWhileItsViewIsHidden) {
    OnlineSite site;
    QWidget view;   // hidden
    FeedRecord display, announce;
    site.subscribe(&view, FeedStep::ShowOnlineStatus, display.callback());
    site.subscribe(nullptr, FeedStep::ShowOnlineStatus, announce.callback());
    FeedOnePoll(site, FeedPollWith(201), {FeedStep::ShowOnlineStatus});
    FeedOnePoll(site, FeedPollWith(201), {FeedStep::ShowOnlineStatus});
    EXPECT_EQ(announce.seen.size(), 2u);
    EXPECT_EQ(announce.events, 1);   // announced once, on the poll that brought it
    EXPECT_TRUE(display.seen.empty());
    view.show();
    EXPECT_EQ(display.seen.size(), 1u);
    EXPECT_EQ(announce.seen.size(), 2u);   // showing a view announces nothing again
}

TEST(OnlineSite, StepsRunInTheirOrderAndSubscribersInInstallOrder) {
    OnlineSite site;
    std::vector<int> order;
    auto mark = [&order](int n) { return [&order, n](const FeedPoll&) { order.push_back(n); }; };
    site.subscribe(nullptr, FeedStep::ShowNfcStatus, mark(30));
    site.subscribe(nullptr, FeedStep::ShowOnlineStatus, mark(10));
    site.subscribe(nullptr, FeedStep::DecodeHubStatus, mark(20));
    site.subscribe(nullptr, FeedStep::ShowOnlineStatus, mark(11));
    site.subscribe(nullptr, FeedStep::ShowNfcStatus, mark(31));
    FeedOnePoll(site, FeedPollWith(0),
                {FeedStep::ShowOnlineStatus, FeedStep::DecodeHubStatus, FeedStep::ShowNfcStatus});
    EXPECT_EQ(order, (std::vector<int>{10, 11, 20, 30, 31}));
    // A step the connection does not call this poll (its module absent) runs nobody.
    order.clear();
    FeedOnePoll(site, FeedPollWith(0), {FeedStep::ShowOnlineStatus, FeedStep::ShowNfcStatus});
    EXPECT_EQ(order, (std::vector<int>{10, 11, 30, 31}));
}

TEST(OnlineSite, HiddenViewShowsTheLastRunOfAStepNotSkippedOnes) {
    // The hub step ran with the first poll only (the hub went away): shown later, the
    // view gets what a view on screen would show, the first poll.
    OnlineSite site;
    QWidget view;
    FeedRecord r;
    site.subscribe(&view, FeedStep::DecodeHubStatus, r.callback());
    const auto first = FeedPollWith(0);
    FeedOnePoll(site, first, {FeedStep::ShowOnlineStatus, FeedStep::DecodeHubStatus});
    FeedOnePoll(site, FeedPollWith(0), {FeedStep::ShowOnlineStatus});
    view.show();
    ASSERT_EQ(r.seen.size(), 1u);
    EXPECT_EQ(r.seen[0], first.get());
}

TEST(OnlineSite, LinkChangesReachEveryoneAfterStaleViewsCaughtUp) {
    OnlineSite site;
    QWidget view;
    std::vector<QString> order;
    site.subscribe(&view, FeedStep::ShowOnlineStatus, [&order](const FeedPoll&) { order.push_back(QStringLiteral("show")); });
    site.subscribe(&view, FeedStep::LinkLost, [&order](const FeedPoll&) { order.push_back(QStringLiteral("lost")); });
    site.subscribe(&view, FeedStep::LinkUp, [&order](const FeedPoll& p) {
        order.push_back(p.status ? QStringLiteral("up with old") : QStringLiteral("up"));
    });
    FeedOnePoll(site, FeedPollWith(0), {FeedStep::ShowOnlineStatus});
    EXPECT_TRUE(order.empty());
    site.linkLost();
    EXPECT_EQ(order, (std::vector<QString>{QStringLiteral("show"), QStringLiteral("lost")}));
    // A new link forgets the last panel: nothing of it is brought to a view shown later.
    site.linkUp();
    EXPECT_EQ(order.back(), QStringLiteral("up"));
    EXPECT_EQ(site.lastStatus(), nullptr);
    view.show();
    EXPECT_EQ(order.size(), 3u);
}

TEST(OnlineSite, EventsOnlyInsideThePollThatFoundThem) {
    OnlineSite site;
    FeedRecord r;
    site.subscribe(nullptr, FeedStep::ShowRadioModuleVersions, r.callback());
    site.run(FeedStep::ShowRadioModuleVersions);   // before any poll: nothing
    EXPECT_TRUE(r.seen.empty());
    FeedOnePoll(site, FeedPollWith(201), {FeedStep::ShowRadioModuleVersions});
    site.run(FeedStep::ShowRadioModuleVersions);   // after a settings read, from the last poll
    ASSERT_EQ(r.seen.size(), 2u);
    EXPECT_EQ(r.seen[0], r.seen[1]);
    EXPECT_EQ(r.events, 1);
}

TEST(OnlineSite, SettingsReadAnnouncesAStandingScriptErrorAgain) {
    OnlineSite site;
    int errors = 0;
    site.subscribe(nullptr, FeedStep::ShowOnlineStatus, [&errors](const FeedPoll& p) { errors += p.events.scriptError; });
    auto withError = [] {
        StatusBlockBuilder b(38);
        b.logicError(true, 2, 10);
        return std::make_shared<OnlineStatus>(CutOnlineStatus(b.bytes(), b.firmwareVersion()));
    };
    FeedOnePoll(site, withError(), {FeedStep::ShowOnlineStatus});
    FeedOnePoll(site, withError(), {FeedStep::ShowOnlineStatus});
    EXPECT_EQ(errors, 1);
    site.settingsRead();
    FeedOnePoll(site, withError(), {FeedStep::ShowOnlineStatus});
    EXPECT_EQ(errors, 2);
}

TEST(OnlineSite, ViewGoneEndsItsSubscription) {
    OnlineSite site;
    auto view = std::make_unique<QWidget>();
    view->show();
    int runs = 0;
    site.subscribe(view.get(), FeedStep::ShowOnlineStatus, [&runs](const FeedPoll&) { ++runs; });
    FeedOnePoll(site, FeedPollWith(0), {FeedStep::ShowOnlineStatus});
    view.reset();
    FeedOnePoll(site, FeedPollWith(0), {FeedStep::ShowOnlineStatus});
    EXPECT_EQ(runs, 1);
}

// The feed names the views it paints: each once in step order (the link steps first), none
// that is gone, none for a subscription without a view.
TEST(OnlineSite, ViewsListsEachSubscribedViewOnceWhileItLives) {
    OnlineSite site;
    QWidget first, second;
    auto third = std::make_unique<QWidget>();
    auto none = [](const FeedPoll&) {};
    site.subscribe(&first, FeedStep::ShowOnlineStatus, none);
    site.subscribe(nullptr, FeedStep::ShowOnlineStatus, none);
    site.subscribe(&second, {FeedStep::ShowNfcStatus, FeedStep::LinkLost}, none);
    site.subscribe(&first, FeedStep::ShowKeyfobStatus, none);
    site.subscribe(third.get(), FeedStep::ShowShutterStatus, none);
    EXPECT_EQ(site.views(), (std::vector<QWidget*>{&second, &first, third.get()}));
    third.reset();
    EXPECT_EQ(site.views(), (std::vector<QWidget*>{&second, &first}));
}
