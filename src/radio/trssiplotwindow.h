#pragma once
// The older radio module's signal plot. Its controls come with its feature.
#include "widgets/shell_window.h"

namespace kyr {

class TrssiPlotWindow : public ShellWindow {
    Q_OBJECT
public:
    explicit TrssiPlotWindow(QWidget* parent = nullptr) : ShellWindow(QStringLiteral("CAP_win_TrssiPlotWindow"), parent) {}
};

} // namespace kyr
