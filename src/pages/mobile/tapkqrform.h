#pragma once
// The QR codes of the mobile application's store pages. Its controls come with its feature.
#include "widgets/shell_window.h"

namespace kyr {

class TAPKQRForm : public ShellWindow {
    Q_OBJECT
public:
    explicit TAPKQRForm(QWidget* parent = nullptr) : ShellWindow(QStringLiteral("CAP_win_TAPKQRForm"), parent) {}
};

} // namespace kyr
