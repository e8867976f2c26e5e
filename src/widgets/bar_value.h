#pragma once
// A progress bar's new value painted with the rest of the window. QProgressBar::setValue
// repaints at once whenever its text changes, which makes the whole window's pending
// changes paint then and again after the poll; this lets the change go out with them.
#include <QProgressBar>

namespace kyr {

inline void SetBarValue(QProgressBar* bar, int value) {
    if (bar->value() == value) return;
    if (!bar->updatesEnabled()) {
        bar->setValue(value);
        return;
    }
    bar->setUpdatesEnabled(false);
    bar->setValue(value);
    bar->setUpdatesEnabled(true);   // one ordinary update, painted with the others
}

} // namespace kyr
