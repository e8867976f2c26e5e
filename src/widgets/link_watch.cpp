/*
 * Tracks whether the link is live and covers watched views while it is lost. A state change emits
 * liveChanged, on which each cover asks the shared LinkWatch for the state and shows or hides
 * itself. Lost is reached only from Live, so a link that never came up is not reported as lost.
 */
#include "widgets/link_watch.h"

#include <QEvent>
#include <QPainter>

#include "image/texts.h"

namespace kyr {

namespace {

constexpr const char* CoverName = "linkLostCover";

// A grey wash over the whole view with the lost-link text in a band at its top; clicks
// pass through to the view (nothing there sends while the link is gone anyway).
class LinkLostCover : public QWidget {
public:
    explicit LinkLostCover(QWidget* view) : QWidget(view) {
        setObjectName(QString::fromLatin1(CoverName));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
        setFocusPolicy(Qt::NoFocus);
        view->installEventFilter(this);
        connect(&LinkWatch::instance(), &LinkWatch::liveChanged, this, [this] { follow(); });
        connect(&TextTable::instance(), &TextTable::languageChanged, this, [this] {
            if (!isHidden()) setToolTip(text());
            update();
        });
        // The signal tells only of later changes; a view first watched while the link is already
        // lost needs its cover now.
        follow();
    }
    QString text() const { return LinkWatch::lostText(); }

protected:
    // No layout manages the cover, so it takes the view's size here. A child added later would
    // stack above it, hence the raise. Returning false lets the view still handle the event.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == parentWidget() && (event->type() == QEvent::Resize || event->type() == QEvent::Show ||
                                            event->type() == QEvent::ChildAdded)) {
            setGeometry(parentWidget()->rect());
            if (isVisible()) raise();
        }
        return false;
    }
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        // Faded: the values stay readable but no longer look live.
        p.fillRect(rect(), QColor(225, 225, 225, 170));
        QFont f = font();
        f.setBold(true);
        p.setFont(f);
        // Six pixels above and below the text: a font height of 16 gives a band of 28.
        const int h = p.fontMetrics().height() + 12;
        const QRect band(0, 0, width(), h);
        p.fillRect(band, QColor(255, 235, 200));
        p.setPen(QColor(160, 0, 0));
        p.drawText(band, Qt::AlignCenter, text());
    }

private:
    void follow() {
        const bool show = LinkWatch::instance().lost();
        if (show) {
            setGeometry(parentWidget()->rect());
            raise();
        }
        setVisible(show);
        setToolTip(show ? text() : QString());
    }
};

} // namespace

LinkWatch& LinkWatch::instance() {
    static LinkWatch* watch = new LinkWatch;   // lives to the end of the run
    return *watch;
}

void LinkWatch::pollShown() { setState(State::Live); }

void LinkWatch::linkGone() {
    if (state_ == State::Live) setState(State::Lost);
}

void LinkWatch::reset() { setState(State::NeverLinked); }

// The state is stored before the signal because covers read it back in their slot. The second test
// also announces Lost to NeverLinked, where covers must go although the link was not live before
// either.
void LinkWatch::setState(State s) {
    if (s == state_) return;
    const bool wasLive = live();
    state_ = s;
    if (wasLive != live() || s != State::Live) Q_EMIT liveChanged(live());
}

// Repeated calls for a view add nothing; the view owns its cover as parent.
void LinkWatch::watch(QWidget* view) {
    if (!view || coverOf(view)) return;
    new LinkLostCover(view);
}

QString LinkWatch::lostText() { return Tr(QStringLiteral("CAP_online_state_offline")); }

// Direct children only, so the cover of a watched view nested inside this one is not taken for its
// own.
QWidget* LinkWatch::coverOf(const QWidget* view) {
    return view ? view->findChild<QWidget*>(QString::fromLatin1(CoverName), Qt::FindDirectChildrenOnly) : nullptr;
}

} // namespace kyr
