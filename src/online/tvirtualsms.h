#pragma once
// The SMS command simulator. Its controls come with its feature.
#include "widgets/shell_window.h"

namespace kyr {

class Tvirtualsms : public ShellWindow {
    Q_OBJECT
public:
    explicit Tvirtualsms(QWidget* parent = nullptr) : ShellWindow(QStringLiteral("CAP_win_Tvirtualsms"), parent) {}
};

} // namespace kyr
