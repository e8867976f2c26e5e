/*
 * Hands each poll of the panel's state and each link change to the subscribed callbacks, and keeps
 * what hidden views miss. beginPoll takes the snapshot and finds its events against the one
 * before, run() keeps an event-free copy for its step and gives the poll to runAll, and endPoll
 * drops the events. runAll marks a poll subscriber stale when its view is hidden; a Show event or
 * catchUp then replays the kept copy. The link functions catch up stale views before their own
 * step runs.
 */
#include "widgets/online_site.h"

#include <algorithm>

#include <QEvent>
#include <QWidget>

namespace kyr {

OnlineSite::OnlineSite(QObject* parent) : QObject(parent) {}

OnlineSite::~OnlineSite() = default;

void OnlineSite::subscribe(QWidget* view, FeedStep step, Callback callback) {
    if (step == FeedStep::Count || !callback) return;
    auto s = std::make_shared<Subscription>();
    s->view = view;
    // The QPointer is null both for no view and for a destroyed one. This flag tells them apart,
    // or a dead view's subscription would start to run always.
    s->hasView = view != nullptr;
    s->callback = std::move(callback);
    steps_[size_t(step)].push_back(std::move(s));
    // Installing the same filter again only moves it: one per view.
    if (view) view->installEventFilter(this);
}

void OnlineSite::subscribe(QWidget* view, std::initializer_list<FeedStep> steps, const Callback& callback) {
    for (FeedStep step : steps) subscribe(view, step, callback);
}

// These steps also reach hidden views and need no snapshot, so they leave no stale mark behind.
bool OnlineSite::outsidePoll(FeedStep step) {
    return step == FeedStep::LinkUp || step == FeedStep::LinkLost || step == FeedStep::LinkEnded ||
           step == FeedStep::SettingsRead ||
           step == FeedStep::PagesRefreshed;
}

void OnlineSite::runAll(FeedStep step, const FeedPoll& poll) {
    Subscriptions& list = steps_[size_t(step)];
    // A view that is gone takes its subscriptions with it.
    list.erase(std::remove_if(list.begin(), list.end(), [](const auto& s) { return s->hasView && !s->view; }),
               list.end());
    const bool everyone = outsidePoll(step);
    // A callback may subscribe more: those start with the next run.
    const Subscriptions now = list;
    for (const auto& s : now) {
        // An earlier callback of this same run may have destroyed the view.
        if (s->hasView && !s->view) continue;
        if (!everyone && s->hasView && !s->view->isVisible()) {
            s->stale = true;
            continue;
        }
        s->stale = false;
        s->callback(poll);
    }
}

void OnlineSite::linkUp() {
    // What a new link resets applies to what every view would show by now.
    catchUpAll();
    previous_.reset();
    last_ = FeedPoll{};
    announceAgain_ = false;
    // Must follow catchUpAll, which reads these copies: replay with an empty slot clears the mark
    // and calls nothing.
    for (auto& r : lastRun_) r.reset();
    runAll(FeedStep::LinkUp, last_);
}

void OnlineSite::linkLost() {
    catchUpAll();
    FeedPoll p;
    p.status = last_.status;
    runAll(FeedStep::LinkLost, p);
}

void OnlineSite::linkEnded() {
    catchUpAll();
    FeedPoll p;
    p.status = last_.status;
    runAll(FeedStep::LinkEnded, p);
}

void OnlineSite::beginPoll(std::shared_ptr<const OnlineStatus> status, const QString& modemInfo) {
    inPoll_ = true;
    // Without a snapshot the previous one stays, for comparing and for run(), which then passes it
    // with no events. announceAgain_ also waits for the next real snapshot.
    if (!status) {
        last_.events = {};
        return;
    }
    last_.events = DetectOnlineEvents(previous_.get(), *status, announceAgain_);
    announceAgain_ = false;
    previous_ = status;
    last_.status = std::move(status);
    last_.modemInfo = modemInfo;
    last_.replay = false;
}

void OnlineSite::endPoll() {
    inPoll_ = false;
    last_.events = {};
}

void OnlineSite::run(FeedStep step) {
    if (step == FeedStep::Count) return;
    if (outsidePoll(step)) {
        runAll(step, last_);
        return;
    }
    if (!last_.status) return;
    FeedPoll poll = last_;
    if (!inPoll_) poll.events = {};
    // Kept before runAll, so a stale view that a callback brings on screen replays this poll and
    // not an older one.
    auto kept = std::make_shared<FeedPoll>(poll);
    kept->events = {};
    kept->replay = true;
    lastRun_[size_t(step)] = std::move(kept);
    runAll(step, poll);
}

void OnlineSite::settingsRead() {
    announceAgain_ = true;
    FeedPoll p;
    p.status = last_.status;
    runAll(FeedStep::SettingsRead, p);
}

void OnlineSite::pagesRefreshed() {
    FeedPoll p;
    p.status = last_.status;
    runAll(FeedStep::PagesRefreshed, p);
}

void OnlineSite::replay(Subscription& s, FeedStep step) {
    // Cleared first, so a callback that causes another Show event is not replayed twice.
    s.stale = false;
    if (const auto& poll = lastRun_[size_t(step)]) s.callback(*poll);
}

void OnlineSite::catchUp(const QWidget* view) {
    if (!view) return;
    // Goes in step order, one call for each stale subscription: after three missed polls of a step
    // the view gets the newest one.
    for (int k = 0; k < int(FeedStep::Count); ++k) {
        const Subscriptions now = steps_[size_t(k)];
        for (const auto& s : now)
            if (s->stale && s->view == view) replay(*s, FeedStep(k));
    }
}

void OnlineSite::catchUpAll() {
    for (int k = 0; k < int(FeedStep::Count); ++k) {
        const Subscriptions now = steps_[size_t(k)];
        for (const auto& s : now)
            if (s->stale && s->view) replay(*s, FeedStep(k));
    }
}

bool OnlineSite::isStale(const QWidget* view) const {
    for (const auto& list : steps_)
        for (const auto& s : list)
            if (s->stale && s->view == view) return true;
    return false;
}

std::vector<QWidget*> OnlineSite::views() const {
    std::vector<QWidget*> out;
    for (const auto& list : steps_)
        for (const auto& s : list)
            if (s->view && std::find(out.begin(), out.end(), s->view.data()) == out.end()) out.push_back(s->view.data());
    return out;
}

bool OnlineSite::eventFilter(QObject* watched, QEvent* event) {
    // A view coming on screen (its page, tab or window shown) shows the last poll at once.
    if (event->type() == QEvent::Show && watched->isWidgetType()) {
        auto* w = static_cast<QWidget*>(watched);
        if (w->isVisible()) catchUp(w);
    }
    return QObject::eventFilter(watched, event);
}

} // namespace kyr
