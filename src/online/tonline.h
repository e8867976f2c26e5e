#pragma once
// The online input window (grid online_wejscia). Its controls come with its feature.
#include "widgets/shell_window.h"

namespace kyr {

class Tonline : public ShellWindow {
    Q_OBJECT
public:
    explicit Tonline(QWidget* parent = nullptr) : ShellWindow(QStringLiteral("CAP_win_Tonline"), parent) {}
};

} // namespace kyr
