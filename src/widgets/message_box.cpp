#include "widgets/message_box.h"

#include <algorithm>
#include <memory>

#include <QApplication>
#include <QGridLayout>
#include <QGuiApplication>
#include <QPointer>
#include <QSpacerItem>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include "widgets/shell_window.h"

namespace kyr {

namespace {

// A box sizes itself to its text and leaves its title bar room for little more than a
// short word: a short text ("0") would have the caption cut in the middle ("Diag… al 1,2").
// A blank row as wide as the title bar needs for the caption keeps it whole.
void roomForCaption(QMessageBox* box, const QString& caption) {
    auto* grid = qobject_cast<QGridLayout*>(box->layout());
    if (!grid || caption.isEmpty()) return;
    // The frame is not known before the box is shown: its borders count as room too.
    const QMargins inner = grid->contentsMargins();
    const int width = TitleBarWidth(caption) - inner.left() - inner.right();
    if (width <= 0) return;
    grid->addItem(new QSpacerItem(width, 0, QSizePolicy::Minimum, QSizePolicy::Minimum), grid->rowCount(), 0, 1,
                  std::max(1, grid->columnCount()));
}

} // namespace

QMessageBox* NewPlainMessageBox(QMessageBox::Icon icon, const QString& caption, const QString& text,
                                QMessageBox::StandardButtons buttons, QWidget* parent) {
    auto* box = new QMessageBox(icon, caption, QString(), buttons, parent);
    box->setTextFormat(Qt::PlainText);
    box->setText(text);
    roomForCaption(box, caption);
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

// The window last active, and the one it was opened over (a dialog is often destroyed as
// soon as it closes).
QPointer<QWidget> lastActiveWindow, lastActiveOpener;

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

void ActivationLeft();

QWidget* WidgetOfWindow(const QWindow* handle) {
    if (!handle) return nullptr;
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (QWidget* w : windows)
        if (w->windowHandle() == handle) return w;
    return nullptr;
}

// Follows the system's activation (a signal of the window thread; no event of another
// thread is looked at).
void FocusWindowChanged(QWindow* now) {
    if (QWidget* window = WidgetOfWindow(now)) {
        if (!CanHostMessages(window)) return;
        lastActiveWindow = window;
        lastActiveOpener = window->parentWidget() ? window->parentWidget()->window() : nullptr;
        return;
    }
    ActivationLeft();
}

// The keyboard left the program's windows (Qt lets go of a window as it hides it).
void FocusChanged(QWidget* old, QWidget* now) {
    if (old && !now && old->window() == lastActiveWindow.data()) ActivationLeft();
}

void ActivationLeft() {
    // When the window left was closed (or destroyed) rather than left for another program,
    // back to the window it was opened over once the closing is done, unless the window
    // manager got there first.
    const QWidget* left = lastActiveWindow.data();
    if (left && !left->isHidden()) return;
    QWidget* opener = ShownOpenerOf(lastActiveOpener.data());
    lastActiveWindow = opener;
    lastActiveOpener = opener && opener->parentWidget() ? opener->parentWidget()->window() : nullptr;
    if (!opener) return;
    // A dialog opened next (the code after the file) keeps the activation.
    QTimer::singleShot(0, opener, [opener] {
        if (!CanHostMessages(opener) || QApplication::activeModalWidget()) return;
        const QWidget* active = QApplication::activeWindow();
        if (active == opener || CanHostMessages(active)) return;
        opener->activateWindow();
    });
}

} // namespace

QWidget* WorkingWindow(QWidget* fallback) {
    if (QWidget* active = ShownOpenerOf(QApplication::activeWindow())) return active;
    if (QWidget* last = ShownOpenerOf(lastActiveWindow.data())) return last;
    if (QWidget* opener = ShownOpenerOf(lastActiveOpener.data())) return opener;
    return fallback;
}

void FollowWorkingWindow() {
    static QPointer<QObject> follower;
    if (follower || !qApp) return;
    follower = new QObject(qApp);
    QObject::connect(qApp, &QGuiApplication::focusWindowChanged, follower, &FocusWindowChanged);
    QObject::connect(qApp, &QApplication::focusChanged, follower, &FocusChanged);
}

} // namespace kyr
