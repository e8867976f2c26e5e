#pragma once
// The output mapping window. Its controls come with its feature.
#include "widgets/shell_window.h"

namespace kyr {

class Tout_window : public ShellWindow {
    Q_OBJECT
public:
    explicit Tout_window(QWidget* parent = nullptr) : ShellWindow(QStringLiteral("CAP_win_Tout_window"), parent) {}
};

} // namespace kyr
