#pragma once
// The input mapping window. Its controls come with its feature.
#include "widgets/shell_window.h"

namespace kyr {

class Tinp_window : public ShellWindow {
    Q_OBJECT
public:
    explicit Tinp_window(QWidget* parent = nullptr) : ShellWindow(QStringLiteral("CAP_win_Tinp_window"), parent) {}
};

} // namespace kyr
