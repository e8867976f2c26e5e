#pragma once
// The mobile-application screen editor. Its controls come with its feature.
#include "widgets/shell_window.h"

namespace kyr {

class Twinscreen : public ShellWindow {
    Q_OBJECT
public:
    explicit Twinscreen(QWidget* parent = nullptr) : ShellWindow(QStringLiteral("CAP_win_Twinscreen"), parent) {}
};

} // namespace kyr
