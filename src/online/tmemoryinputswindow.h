#pragma once
// The input history window: 64 channels, one per input.
#include "online/history_window.h"

namespace kyr {

class TMemoryInputsWindow : public HistoryWindow {
    Q_OBJECT
public:
    explicit TMemoryInputsWindow(QWidget* parent = nullptr)
        : HistoryWindow(Kind::Inputs, QStringLiteral("CAP_win_TMemoryInputsWindow"), parent) {}
};

} // namespace kyr
