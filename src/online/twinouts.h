#pragma once
// The online outputs window: grid online_wyjscia, one row per output with its state and
// two buttons that switch it on and off through the panel.
#include <functional>

#include "protocol/online_status.h"
#include "widgets/shell_window.h"

class QPushButton;

namespace kyr {

class CommandQueue;
class CommandSink;
class Feedback;
class TableGrid;

class Twinouts : public ShellWindow {
    Q_OBJECT
public:
    explicit Twinouts(QWidget* parent = nullptr);

    static constexpr int OutputRows = 40;
    // Numbers the rows 1 to outputCount and writes module (location) and name.
    void NumberRows(int outputCount, const std::function<QString(int)>& location, const std::function<QString(int)>& name);
    // Column 3 of every output, only when the two output masks differ from those drawn last.
    // True when it drew.
    bool ShowOutputs(const OnlineStatus& status);

    // Where the buttons queue their commands (queue may be null: nothing emptied first).
    void attach(CommandSink& sink, CommandQueue* queue, Feedback& feedback);
    // A click on the grid's button column 4 (on) or 5 (off) of row `row` (0-based output).
    void online_wyjsciaButtonClick(int row, int column);

    TableGrid* online_wyjscia = nullptr;
    QPushButton* ShowBarButton = nullptr;   // the output history window
    void retranslate() override;

private:
    uint64_t drawnOn_ = 0, drawnSecond_ = 0;
    bool drawnOnce_ = false;
    CommandSink* sink_ = nullptr;
    CommandQueue* queue_ = nullptr;
    Feedback* feedback_ = nullptr;
};

} // namespace kyr
