/*
 * Keeps the actions under way as a stack linked through the objects themselves, so they must end
 * in reverse order of creation.
 */
#include "widgets/window_dialogs.h"

#include <QWidget>

namespace kyr {

namespace {
WindowAction* innermostAction = nullptr;
} // namespace

WindowAction::WindowAction(QWidget* window) : window_(window ? window->window() : nullptr), outer_(innermostAction) {
    innermostAction = this;
}

WindowAction::~WindowAction() {
    innermostAction = outer_;
    BringToFront(window_);
}

QWidget* WindowAction::window() {
    // An action whose window was null or has since been destroyed is skipped in favour of the one
    // around it.
    for (WindowAction* a = innermostAction; a; a = a->outer_)
        if (a->window_) return a->window_;
    return nullptr;
}

void BringToFront(QWidget* window) {
    if (!window || !window->isVisible()) return;
    if (window->isMinimized()) window->showNormal();
    window->raise();
    window->activateWindow();
}

} // namespace kyr
