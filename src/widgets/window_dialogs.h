#pragma once
// Dialogs that answer an action of one of the program's secondary windows belong to that
// window: they open over it (so the window manager does not bring the full-screen main
// window forward with them), and when they close, saved or cancelled, that window is in
// front and active again, not buried under the main window.
#include <QPointer>

class QWidget;

namespace kyr {

// While it lives, the messages and questions the program shows (through the main window's
// feedback) answer `window`'s action and are drawn over it; when it ends the window, if
// still shown, is brought to the front and activated again. Window thread only.
class WindowAction {
public:
    explicit WindowAction(QWidget* window);
    ~WindowAction();
    WindowAction(const WindowAction&) = delete;
    WindowAction& operator=(const WindowAction&) = delete;

    // The window of the innermost action under way; nullptr when there is none.
    static QWidget* window();

private:
    QPointer<QWidget> window_;
    WindowAction* outer_;
};

// Brings a shown window to the front and makes it the active one.
void BringToFront(QWidget* window);

} // namespace kyr
