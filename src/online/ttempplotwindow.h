#pragma once
// The temperature plot. Its controls come with its feature.
#include "widgets/shell_window.h"

namespace kyr {

class TtempPlotWindow : public ShellWindow {
    Q_OBJECT
public:
    explicit TtempPlotWindow(QWidget* parent = nullptr) : ShellWindow(QStringLiteral("CAP_win_TtempPlotWindow"), parent) {}
};

} // namespace kyr
