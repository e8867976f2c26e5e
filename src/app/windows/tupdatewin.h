#pragma once
// The panel firmware update window. Its controls come with its feature.
#include "app/shell_window.h"

namespace kyr {

class Tupdatewin : public ShellWindow {
    Q_OBJECT
public:
    explicit Tupdatewin(QWidget* parent = nullptr) : ShellWindow(QStringLiteral("CAP_win_Tupdatewin"), parent) {}
};

} // namespace kyr
