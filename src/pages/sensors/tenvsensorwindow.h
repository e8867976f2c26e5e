#pragma once
// The environment sensor window. Its controls come with its feature.
#include "widgets/shell_window.h"

namespace kyr {

class Tenvsensorwindow : public ShellWindow {
    Q_OBJECT
public:
    explicit Tenvsensorwindow(QWidget* parent = nullptr) : ShellWindow(QStringLiteral("CAP_win_Tenvsensorwindow"), parent) {}
};

} // namespace kyr
