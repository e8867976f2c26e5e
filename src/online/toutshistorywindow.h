#pragma once
// The output history chart. Its controls come with its feature.
#include "widgets/shell_window.h"

namespace kyr {

class TOutsHistoryWindow : public ShellWindow {
    Q_OBJECT
public:
    explicit TOutsHistoryWindow(QWidget* parent = nullptr) : ShellWindow(QStringLiteral("CAP_win_TOutsHistoryWindow"), parent) {}
};

} // namespace kyr
