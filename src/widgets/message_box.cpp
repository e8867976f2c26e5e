#include "widgets/message_box.h"

#include <memory>

#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>

namespace kyr {

QMessageBox* NewPlainMessageBox(QMessageBox::Icon icon, const QString& caption, const QString& text,
                                QMessageBox::StandardButtons buttons, QWidget* parent) {
    auto* box = new QMessageBox(icon, caption, QString(), buttons, parent);
    box->setTextFormat(Qt::PlainText);
    box->setText(text);
    return box;
}

void PlainInformation(QWidget* parent, const QString& caption, const QString& text) {
    std::unique_ptr<QMessageBox> box(NewPlainMessageBox(QMessageBox::Information, caption, text, QMessageBox::Ok, parent));
    box->exec();
}

bool PlainQuestion(QWidget* parent, const QString& caption, const QString& text) {
    std::unique_ptr<QMessageBox> box(
        NewPlainMessageBox(QMessageBox::Question, caption, text, QMessageBox::Yes | QMessageBox::No, parent));
    box->setDefaultButton(QMessageBox::Yes);
    return box->exec() == QMessageBox::Yes;
}

namespace {

// The window last active; when it closes, the shown window it was opened over (a dialog
// is often destroyed as soon as it closes).
QPointer<QWidget> lastActiveWindow;
// A shown window the activation left (the installer went to another program, say).
QPointer<QWidget> windowLeftShown;

// A window a message can go over: shown, not minimised, not a menu or a tip.
bool CanHostMessages(const QWidget* window) {
    if (!window || !window->isVisible() || window->isMinimized()) return false;
    const Qt::WindowType type = window->windowType();
    return type != Qt::Popup && type != Qt::ToolTip && type != Qt::SplashScreen;
}

// `window` when it can host messages, else the nearest shown window it was opened over.
QWidget* ShownOpenerOf(QWidget* window) {
    while (window && !CanHostMessages(window))
        window = window->parentWidget() ? window->parentWidget()->window() : nullptr;
    return window;
}

class WorkingWindowFollower final : public QObject {
public:
    using QObject::QObject;

    bool eventFilter(QObject* watched, QEvent* event) override {
        const QEvent::Type type = event->type();
        if ((type != QEvent::WindowActivate && type != QEvent::WindowDeactivate && type != QEvent::Hide) ||
            !watched->isWidgetType())
            return false;
        auto* window = static_cast<QWidget*>(watched);
        if (!window->isWindow()) return false;
        if (type == QEvent::WindowActivate) {
            if (CanHostMessages(window)) lastActiveWindow = window;
            windowLeftShown = nullptr;
            return false;
        }
        if (type == QEvent::WindowDeactivate) {
            // Hiding deactivates a window too; only a window left while shown counts.
            if (!window->isHidden()) windowLeftShown = window;
            return false;
        }
        // Hidden while the installer worked in it (Qt may have let go of its activation
        // already): back to the window it was opened over once the hiding is done, unless
        // the window manager got there first.
        const QWidget* active = QApplication::activeWindow();
        const bool wasActive =
            active == window || (!active && lastActiveWindow == window && windowLeftShown != window);
        QWidget* opener = window->parentWidget() ? ShownOpenerOf(window->parentWidget()->window()) : nullptr;
        if (lastActiveWindow == window) lastActiveWindow = opener;
        if (!wasActive || !opener) return false;
        // A dialog opened next (the code after the file) keeps the activation.
        QTimer::singleShot(0, opener, [opener] {
            if (!CanHostMessages(opener) || QApplication::activeModalWidget()) return;
            const QWidget* active = QApplication::activeWindow();
            if (active == opener || CanHostMessages(active)) return;
            opener->activateWindow();
        });
        return false;
    }
};

} // namespace

QWidget* WorkingWindow(QWidget* fallback) {
    if (QWidget* active = ShownOpenerOf(QApplication::activeWindow())) return active;
    if (QWidget* last = ShownOpenerOf(lastActiveWindow.data())) return last;
    return fallback;
}

void FollowWorkingWindow() {
    static QPointer<WorkingWindowFollower> follower;
    if (follower || !qApp) return;
    follower = new WorkingWindowFollower(qApp);
    qApp->installEventFilter(follower);
}

} // namespace kyr
