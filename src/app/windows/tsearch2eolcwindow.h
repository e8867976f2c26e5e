#pragma once
// The 2EOL/NC input detection window. Its controls come with its feature.
#include "app/shell_window.h"

namespace kyr {

class Tsearch2EOLCWindow : public ShellWindow {
    Q_OBJECT
public:
    explicit Tsearch2EOLCWindow(QWidget* parent = nullptr) : ShellWindow(QStringLiteral("CAP_win_Tsearch2EOLCWindow"), parent) {}
};

} // namespace kyr
