#pragma once
// The radio hub's signal history. Its controls come with its feature.
#include "widgets/shell_window.h"

namespace kyr {

class TqhnRSSI : public ShellWindow {
    Q_OBJECT
public:
    explicit TqhnRSSI(QWidget* parent = nullptr) : ShellWindow(QStringLiteral("CAP_win_TqhnRSSI"), parent) {}
};

} // namespace kyr
