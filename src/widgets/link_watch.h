#pragma once
// LinkWatch: whether the online views show live values. The connection code says when the
// link is lost or ended (the values on screen are from then on old) and when a poll came
// (live again); views subscribe instead of each watching the link their own way.
//
//   LinkWatch::instance().watch(view)            greys the view and writes "brak połączenia
//                                                z centralą" over it while the link is gone
//   connect(&LinkWatch::instance(), &LinkWatch::liveChanged, ...)
//                                                for what a view does more (stop a chart's
//                                                timer, empty its cells)
//   LinkWatch::instance().live()                 false from the loss until the next poll
//
// Before the first link nothing is covered: the views are still empty then.
#include <QObject>
#include <QPointer>
#include <QWidget>

namespace kyr {

class LinkWatch : public QObject {
    Q_OBJECT
public:
    enum class State { NeverLinked, Live, Lost };

    static LinkWatch& instance();

    State state() const { return state_; }
    bool live() const { return state_ == State::Live; }
    bool lost() const { return state_ == State::Lost; }

    // A poll was shown: the views hold live values.
    void pollShown();
    // The link was lost or closed: what the views show is old.
    void linkGone();
    // Back to the start (tests).
    void reset();

    // Covers `view` while the link is lost; the cover goes with the view.
    void watch(QWidget* view);
    // The text every covered view shows.
    static QString lostText();
    // The cover of a watched view (nullptr when not watched); visible while lost.
    static QWidget* coverOf(const QWidget* view);

Q_SIGNALS:
    void liveChanged(bool live);

private:
    void setState(State s);
    State state_ = State::NeverLinked;
};

} // namespace kyr
