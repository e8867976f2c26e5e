#pragma once
// The user codes window. Its controls come with its feature.
#include "widgets/shell_window.h"

namespace kyr {

class TUsersWindow : public ShellWindow {
    Q_OBJECT
public:
    explicit TUsersWindow(QWidget* parent = nullptr) : ShellWindow(QStringLiteral("CAP_win_TUsersWindow"), parent) {}
};

} // namespace kyr
