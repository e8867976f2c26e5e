#pragma once
// The radio hub's new device dialog. Its controls come with its feature.
#include "widgets/shell_window.h"

namespace kyr {

class TaddDeviceForm : public ShellWindow {
    Q_OBJECT
public:
    explicit TaddDeviceForm(QWidget* parent = nullptr) : ShellWindow(QStringLiteral("CAP_win_TaddDeviceForm"), parent) {}
};

} // namespace kyr
