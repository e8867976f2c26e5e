#pragma once
// The one feed of the panel's live state. The connection publishes into it: each status
// poll (its snapshot and the events found against the poll before), the link coming up and
// being lost, and the settings read. Online views subscribe to it from their own folder's
// install function, next to their view, as pages install themselves on PageSite:
//
//   site.subscribe(view, FeedStep::ShowOnlineStatus, [](const FeedPoll& p) { ... });
//
// A poll runs its steps in the order the connection calls them; within a step the
// subscribers run in the order they subscribed. A subscriber that names a view runs only
// while that view is on screen (page shown, window open, tab current); a poll it misses
// marks it stale, and when the view is shown it runs at once with the last poll of each
// step it missed, with no events (nothing is announced twice). A subscriber with no view
// always runs: whatever does more than paint (pop-ups, beeps, lists kept as history,
// counters, data other code reads) subscribes without a view, or in two parts.
//
// The link's changes and the settings read reach every subscriber, view or not; before a
// link change every stale view is brought up to date, so what the change does to a view
// applies to what it would show.
#include <array>
#include <functional>
#include <initializer_list>
#include <memory>
#include <vector>

#include <QObject>
#include <QPointer>
#include <QString>

#include "protocol/alarms.h"
#include "protocol/online_status.h"

class QWidget;

namespace kyr {

// The steps, in the order the connection runs them after a poll (some only when their
// module is present); the link and settings-read steps stand outside the poll.
enum class FeedStep : int {
    LinkUp,
    LinkLost,
    LinkEnded,   // the communication thread ended (closed, or ended by itself)
    ShowOnlineStatus,
    ShowKeyfobStatus,
    ShowPowerSupplyStatus,
    DecodeHubStatus,
    ShowOldRadioStatus,
    RefreshPanelStatus,
    ShowPlcStatus,
    ShowExpanderOutputs,
    ShowExpanderInputs,
    ShowEnvSensorStatus,
    ShowRadioModuleVersions,
    ShowShutterStatus,
    ShowLightStatus,
    ShowNfcStatus,
    // A settings read, before the pages are filled from it, and after.
    SettingsRead,
    PagesRefreshed,
    Count
};

// What a subscriber is given. `status` is the poll's snapshot (null in the link and
// settings steps before any poll); `events` are empty outside the poll that found them.
struct FeedPoll {
    std::shared_ptr<const OnlineStatus> status;
    OnlineEvents events;
    QString modemInfo;   // the modem's cell text of this poll, cleaned
    bool replay = false; // a view brought up to date when shown
};

class OnlineSite : public QObject {
    Q_OBJECT
public:
    using Callback = std::function<void(const FeedPoll&)>;

    explicit OnlineSite(QObject* parent = nullptr);
    ~OnlineSite() override;

    // `view` null: always runs. The subscription ends with the view.
    void subscribe(QWidget* view, FeedStep step, Callback callback);
    void subscribe(QWidget* view, std::initializer_list<FeedStep> steps, const Callback& callback);

    // Publisher side (the connection control, in the window thread).
    void linkUp();
    void linkLost();
    void linkEnded();
    // A poll: beginPoll, then run() for each step the connection calls, then endPoll.
    void beginPoll(std::shared_ptr<const OnlineStatus> status, const QString& modemInfo);
    void endPoll();
    // Runs one step: inside a poll with its snapshot and events, outside one with the last
    // snapshot and no events (nothing runs before the first poll).
    void run(FeedStep step);
    // A settings read: a script error still present is announced again at the next poll.
    void settingsRead();
    void pagesRefreshed();

    // The last poll's snapshot (null before the first poll of a link).
    std::shared_ptr<const OnlineStatus> lastStatus() const { return last_.status; }
    // Brings the view's stale subscriptions up to date now (a report that reads it).
    void catchUp(const QWidget* view);
    void catchUpAll();
    bool isStale(const QWidget* view) const;
    // Every view still there that a subscription names, each once, in step order: all the
    // feed paints while it is on screen.
    std::vector<QWidget*> views() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Subscription {
        QPointer<QWidget> view;
        bool hasView = false;
        bool stale = false;
        Callback callback;
    };
    using Subscriptions = std::vector<std::shared_ptr<Subscription>>;
    static bool outsidePoll(FeedStep step);
    void runAll(FeedStep step, const FeedPoll& poll);
    void replay(Subscription& s, FeedStep step);

    std::array<Subscriptions, size_t(FeedStep::Count)> steps_;
    // The poll each step was last run with (events dropped), for views shown later.
    std::array<std::shared_ptr<const FeedPoll>, size_t(FeedStep::Count)> lastRun_;
    FeedPoll last_;
    std::shared_ptr<const OnlineStatus> previous_;
    bool inPoll_ = false;
    bool announceAgain_ = false;
};

} // namespace kyr
