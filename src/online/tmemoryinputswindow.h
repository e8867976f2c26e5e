#pragma once
// The input history chart. Its controls come with its feature.
#include "widgets/shell_window.h"

namespace kyr {

class TMemoryInputsWindow : public ShellWindow {
    Q_OBJECT
public:
    explicit TMemoryInputsWindow(QWidget* parent = nullptr) : ShellWindow(QStringLiteral("CAP_win_TMemoryInputsWindow"), parent) {}
};

} // namespace kyr
