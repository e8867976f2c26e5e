#pragma once
// The online output window (grid online_wyjscia). Its controls come with its feature.
#include "widgets/shell_window.h"

namespace kyr {

class Twinouts : public ShellWindow {
    Q_OBJECT
public:
    explicit Twinouts(QWidget* parent = nullptr) : ShellWindow(QStringLiteral("CAP_win_Twinouts"), parent) {}
};

} // namespace kyr
