#pragma once
// The online inputs window: grid online_wejscia, one row per input (number, module, name,
// state picture, line value, alarm memory), filled on every status poll.
#include <functional>

#include "protocol/online_status.h"
#include "widgets/shell_window.h"

class QPushButton;

namespace kyr {

class TableGrid;

class Tonline : public ShellWindow {
    Q_OBJECT
public:
    explicit Tonline(QWidget* parent = nullptr);

    static constexpr int Columns = 6;   // "Nr", "Moduł", "Nazwa", "Stan", "R[kohm]", alarm memory
    // Numbers the rows and writes each input's module (location text) and name.
    void NumberRows(int inputCount, const std::function<QString(int)>& location, const std::function<QString(int)>& name);
    // Column 3 (picture), 4 (line value or "Awaria") and 5 (alarm memory) of every input.
    void ShowInputs(const OnlineStatus& status);

    TableGrid* online_wejscia = nullptr;
    QPushButton* ShowBarButton = nullptr;   // the input history window
    void retranslate() override;
};

} // namespace kyr
