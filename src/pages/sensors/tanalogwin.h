#pragma once
// The analog input window. Its controls come with its feature.
#include "widgets/shell_window.h"

namespace kyr {

class Tanalogwin : public ShellWindow {
    Q_OBJECT
public:
    explicit Tanalogwin(QWidget* parent = nullptr) : ShellWindow(QStringLiteral("CAP_win_Tanalogwin"), parent) {}
};

} // namespace kyr
