#pragma once
// The output history window: 40 channels, one per output.
#include "online/history_window.h"

namespace kyr {

class TOutsHistoryWindow : public HistoryWindow {
    Q_OBJECT
public:
    explicit TOutsHistoryWindow(QWidget* parent = nullptr)
        : HistoryWindow(Kind::Outputs, QStringLiteral("CAP_win_TOutsHistoryWindow"), parent) {}
};

} // namespace kyr
