#pragma once
// The site data window with the connection QR code. Its controls come with its feature.
#include "widgets/shell_window.h"

namespace kyr {

class Tandroidscreen : public ShellWindow {
    Q_OBJECT
public:
    explicit Tandroidscreen(QWidget* parent = nullptr) : ShellWindow(QStringLiteral("CAP_win_Tandroidscreen"), parent) {}
};

} // namespace kyr
