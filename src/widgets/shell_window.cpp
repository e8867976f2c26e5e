#include "widgets/shell_window.h"

#include <algorithm>
#include <limits>

#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QWindow>

#include "image/texts.h"

namespace kyr {

ShellWindow::ShellWindow(const QString& captionId, QWidget* parent) : QWidget(parent, Qt::Window), captionId_(captionId) {
    // Closing a secondary window only hides it; the program ends with the main window.
    setAttribute(Qt::WA_QuitOnClose, false);
    connect(&TextTable::instance(), &TextTable::languageChanged, this, &ShellWindow::retranslate);
    retranslate();
}

void ShellWindow::retranslate() { setWindowTitle(Tr(captionId_)); }

void ShellWindow::setCaptionId(const QString& captionId) {
    captionId_ = captionId;
    setWindowTitle(Tr(captionId_));
}

// ---- Windows on their screen ------------------------------------------------------------------

namespace {

// What the window manager's frame took last time: the best guess for a window not yet framed.
QMargins lastFrameMargins;
bool framesSeen = false;
// A common title bar and border, until the first frame was seen.
constexpr QMargins UsualFrameMargins(4, 28, 4, 4);
// The title bar's icon and buttons beside the title, with their padding.
constexpr int TitleBarDecorations = 128;
// How long a shown window may wait for its frame: checked this often, this many times.
constexpr int FrameCheckMs = 25;
constexpr int FrameChecks = 80;

QSize marginsSize(const QMargins& m) { return {m.left() + m.right(), m.top() + m.bottom()}; }

bool keptOnScreen(const QWidget* w) {
    // A window drawn for a picture only (never on a screen) keeps the size it was given.
    if (!w->isWindow() || w->testAttribute(Qt::WA_DontShowOnScreen)) return false;
    switch (w->windowType()) {
    case Qt::Window:
    case Qt::Dialog:
    case Qt::Sheet:
    case Qt::Drawer:
    case Qt::Tool:
        return !w->windowFlags().testFlag(Qt::X11BypassWindowManagerHint);
    default:   // menus, lists of a combo box, tool tips, the splash picture
        return false;
    }
}

// The window a window without a place of its own opens over: the one the user worked in.
QWidget* openedFrom(const QWidget* w) {
    QWidget* active = QApplication::activeWindow();
    if (active && active != w && active->isVisible()) return active;
    QWidget* parent = w->parentWidget() ? w->parentWidget()->window() : nullptr;
    return parent && parent->isVisible() ? parent : nullptr;
}

// `requested`: where the program put the window, when a window manager may have put it
// elsewhere since.
void placeWindow(QWidget* w, const QMargins& m, const QRect& requested = QRect()) {
    if (!w || !w->isWindow() || w->isMaximized() || w->isFullScreen() || w->isMinimized()) return;
    QRect client = requested.isValid() ? requested : w->geometry();
    QScreen* fallback = w->screen() ? w->screen() : QGuiApplication::primaryScreen();
    if (!requested.isValid() && !w->testAttribute(Qt::WA_Moved)) {
        const QWidget* from = openedFrom(w);
        if (from) fallback = from->screen() ? from->screen() : fallback;
        const QRect over = from ? from->frameGeometry() : fallback ? fallback->availableGeometry() : client;
        client.moveCenter(over.center());
    }
    // A title cut in the middle ("Wyma… zacja") tells the user nothing: room for it whole.
    const QString title = w->windowTitle();
    if (!title.isEmpty()) {
        const int wanted = std::min(TitleBarWidth(title) - m.left() - m.right(), w->maximumWidth());
        if (client.width() < wanted) {
            const QPoint centre = client.center();
            client.setWidth(wanted);
            client.moveCenter(centre);
        }
    }
    const QRect frame = client.marginsAdded(m);
    QScreen* screen = ScreenOfFrame(frame);
    if (!screen) screen = fallback;
    if (!screen) return;
    const QRect fitted = FitFrameOnArea(frame, screen->availableGeometry(), w->minimumSize() + marginsSize(m));
    const QRect target = fitted.marginsRemoved(m);
    if (target != w->geometry()) w->setGeometry(target);
}

// Waits for the frame of one shown window; lives as the window's child. Meanwhile it keeps
// where the program last put the window: a window manager may place a new window by its
// own rule before it frames it.
class FrameWait : public QObject {
public:
    FrameWait(QWidget* window, FramedAction then)
        : QObject(window), window_(window), then_(std::move(then)), requested_(window->geometry()) {
        window->installEventFilter(this);
        timer_.setInterval(FrameCheckMs);
        connect(&timer_, &QTimer::timeout, this, [this] {
            if (++checks_ >= FrameChecks) finish(FrameMarginsOf(window_));
            else check();
        });
        timer_.start();
    }

    void check() {
        const QMargins m = FrameMarginsOf(window_);
        if (!m.isNull()) finish(m);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == window_ && !done_) {
            switch (event->type()) {
            case QEvent::Hide:
                done_ = true;
                timer_.stop();
                deleteLater();
                break;
            case QEvent::Move:
            case QEvent::Resize:
                // The program's own moves are sent, not spontaneous; the window manager's are.
                if (!event->spontaneous()) requested_ = window_->geometry();
                [[fallthrough]];
            case QEvent::WindowActivate:
                // After the window's own handling, which may be what made the frame known.
                QTimer::singleShot(0, this, [this] {
                    if (!done_) check();
                });
                break;
            default:
                break;
            }
        }
        return false;
    }

private:
    void finish(const QMargins& m) {
        if (done_) return;
        done_ = true;
        timer_.stop();
        window_->removeEventFilter(this);
        deleteLater();
        if (!m.isNull()) {
            lastFrameMargins = m;
            framesSeen = true;
        }
        then_(m, requested_);
    }

    QWidget* window_;
    FramedAction then_;
    QRect requested_;
    QTimer timer_;
    int checks_ = 0;
    bool done_ = false;
};

// Every top-level window as it opens: placed at once with the frame it is expected to get,
// then again with the frame it got.
class ScreenKeeper : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // Whether to look at an event is decided from its receiver alone: only a window's
        // own events are read. Every other event passes unread, among them the calls that
        // worker threads post to the window thread's objects, which belong to their
        // receiver only once it has taken them over.
        if (!watched->isWidgetType()) return false;
        auto* w = static_cast<QWidget*>(watched);
        if (!keptOnScreen(w)) return false;
        if (event->type() != QEvent::Show || event->spontaneous()) return false;
        KeepOnScreen(w);
        QPointer<QWidget> guard(w);
        WhenFramed(w, [guard](const QMargins& m, const QRect& requested) {
            if (guard && guard->isVisible()) placeWindow(guard, m.isNull() ? ExpectedFrameMargins(guard) : m, requested);
        });
        return false;
    }
};

} // namespace

QRect StartGeometry(const QRect& available, const QSize& minimum, const QSize& maximum) {
    const QSize size = available.size().boundedTo(maximum).expandedTo(minimum);
    const int x = available.left() + std::max(0, (available.width() - size.width()) / 2);
    return QRect(QPoint(x, available.top()), size);
}

QRect FitFrameOnArea(const QRect& frame, const QRect& area, const QSize& minimumFrame) {
    if (area.isEmpty()) return frame;
    // Shrunk to the area, but never below the least the window can be (nor above its size).
    const QSize size = frame.size().boundedTo(area.size()).expandedTo(minimumFrame.boundedTo(frame.size()));
    auto along = [](int at, int length, int areaStart, int areaLength) {
        if (length >= areaLength) return areaStart;
        return std::clamp(at, areaStart, areaStart + areaLength - length);
    };
    return QRect(along(frame.x(), size.width(), area.x(), area.width()),
                 along(frame.y(), size.height(), area.y(), area.height()), size.width(), size.height());
}

QScreen* ScreenOfFrame(const QRect& frame) {
    const QList<QScreen*> screens = QGuiApplication::screens();
    QScreen* best = nullptr;
    qint64 bestCover = 0;
    for (QScreen* s : screens) {
        const QRect common = s->geometry().intersected(frame);
        const qint64 cover = common.isEmpty() ? 0 : qint64(common.width()) * common.height();
        if (cover > bestCover) {
            best = s;
            bestCover = cover;
        }
    }
    if (best) return best;
    // Wholly off every screen: the one nearest to the window's centre.
    const QPoint c = frame.center();
    qint64 bestDistance = std::numeric_limits<qint64>::max();
    for (QScreen* s : screens) {
        const QRect g = s->geometry();
        const qint64 dx = std::max({0, g.left() - c.x(), c.x() - g.right()});
        const qint64 dy = std::max({0, g.top() - c.y(), c.y() - g.bottom()});
        if (dx * dx + dy * dy < bestDistance) {
            best = s;
            bestDistance = dx * dx + dy * dy;
        }
    }
    return best ? best : QGuiApplication::primaryScreen();
}

QMargins FrameMarginsOf(const QWidget* window) {
    const QWindow* handle = window ? window->windowHandle() : nullptr;
    if (!handle || !window->isVisible()) return {};
    return handle->frameMargins();
}

QMargins ExpectedFrameMargins(const QWidget* window) {
    const QMargins own = FrameMarginsOf(window);
    if (!own.isNull()) return own;
    if (window && window->windowFlags().testFlag(Qt::FramelessWindowHint)) return {};
    return framesSeen ? lastFrameMargins : UsualFrameMargins;
}

int TitleBarWidth(const QString& title) {
    // Title bars show their text in bold, often a little larger than the windows' own.
    QFont f = QApplication::font();
    f.setBold(true);
    if (f.pointSizeF() > 0) f.setPointSizeF(f.pointSizeF() * 1.15);
    else if (f.pixelSize() > 0) f.setPixelSize(f.pixelSize() * 115 / 100);
    return QFontMetrics(f).horizontalAdvance(title) + TitleBarDecorations;
}

void WhenFramed(QWidget* window, FramedAction then) {
    if (!window || !then || !window->isVisible()) return;
    const QMargins now = FrameMarginsOf(window);
    if (!now.isNull()) {
        lastFrameMargins = now;
        framesSeen = true;
        then(now, window->geometry());
        return;
    }
    new FrameWait(window, std::move(then));
}

void KeepOnScreen(QWidget* window) {
    if (window) placeWindow(window, ExpectedFrameMargins(window));
}

void KeepWindowsOnScreen() {
    static QPointer<ScreenKeeper> keeper;
    if (keeper || !qApp) return;
    keeper = new ScreenKeeper(qApp);
    qApp->installEventFilter(keeper);
}

} // namespace kyr
