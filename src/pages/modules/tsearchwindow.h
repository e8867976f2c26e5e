#pragma once
// The module bus scan window. Its controls come with its feature.
#include "widgets/shell_window.h"

namespace kyr {

class Tsearchwindow : public ShellWindow {
    Q_OBJECT
public:
    explicit Tsearchwindow(QWidget* parent = nullptr) : ShellWindow(QStringLiteral("CAP_win_Tsearchwindow"), parent) {}
};

} // namespace kyr
