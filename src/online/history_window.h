#pragma once
// The input and output history windows: a MemoryBar strip chart with record, stop, clear
// and save buttons, sampled once a second while a panel is connected.
#include <functional>
#include <memory>

#include "online/memory_bar.h"
#include "protocol/online_status.h"
#include "widgets/shell_window.h"

class QLabel;
class QPushButton;
class QScrollArea;

namespace kyr {

class Feedback;

class HistoryWindow : public ShellWindow {
    Q_OBJECT
public:
    enum class Kind { Inputs, Outputs };
    HistoryWindow(Kind kind, const QString& captionId, QWidget* parent = nullptr);

    Kind kind() const { return kind_; }
    MemoryBar& bar() { return *bar_; }
    const MemoryBar& bar() const { return *bar_; }

    // Set by the owner: whether a panel is connected, how to report.
    std::function<bool()> panelConnected;
    // Where to save: the window's own file dialog unless replaced.
    std::function<QString(const QString& fileName, const QString& filter)> chooseSaveFile;
    Feedback* feedback = nullptr;

    // One tick of the sampling timer with the last poll (null before the first).
    void SampleTick(const OnlineStatus* status, bool connected);

    void RecordClick();
    void StopClick();
    void ClearClick();
    void SaveBMPClick();
    bool SaveTo(const QString& path);
    QString defaultFileName() const;

    QPushButton *RecordButton = nullptr, *StopButton = nullptr, *ClearButton = nullptr, *SaveBMPButton = nullptr;
    void retranslate() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void redraw();
    Kind kind_;
    std::unique_ptr<MemoryBar> bar_;
    QLabel* Image1 = nullptr;
    QScrollArea* scroll_ = nullptr;
    bool wasConnected_ = false;
};

} // namespace kyr
