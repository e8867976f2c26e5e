#pragma once
// The event notification dialog. Its controls come with its feature.
#include "app/shell_window.h"

namespace kyr {

class Tsendreqwindow : public ShellWindow {
    Q_OBJECT
public:
    explicit Tsendreqwindow(QWidget* parent = nullptr) : ShellWindow(QStringLiteral("CAP_win_Tsendreqwindow"), parent) {}
};

} // namespace kyr
