#pragma once
// The radio hub's new device dialog: the user types the device's serial number, presses
// "Dodaj" and then powers the device; the hub's answers come in while the window stays
// open. Closing it always ends the hub's learn mode (the page sends that).
#include <cstdint>
#include <functional>

#include "widgets/shell_window.h"

class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

namespace kyr {

class TaddDeviceForm : public ShellWindow {
    Q_OBJECT
public:
    explicit TaddDeviceForm(QWidget* parent = nullptr);

    QLineEdit* snEdit = nullptr;      // serial number: hexadecimal digits only, at most 8
    QLineEdit* nb = nullptr;          // position shown from 1, read-only
    QPushButton* sButton1 = nullptr;  // "Dodaj"
    QProgressBar* wii = nullptr;      // busy animation after "Dodaj"
    QLabel* addDeviceLabel = nullptr;
    QPushButton* upGrid = nullptr;
    QPushButton* downGrid = nullptr;

    // Position (0-based) the device goes to; shown from 1.
    void SetAddDevicePosition(int position);
    int position() const { return position_; }

    // "Dodaj" with a serial number that converts: (serial, position); false when the add
    // was refused (the busy animation then stays hidden).
    std::function<bool(uint32_t serial, int position)> addDevice;
    // The arrows (when not adding a keyfob): move the list's selection, return the new position.
    std::function<int(bool up)> moveSelection;
    // The window closed.
    std::function<void()> closed;
    bool keyfobAddMode = false;

    void retranslate() override;

protected:
    void hideEvent(QHideEvent* event) override;

private:
    void onAdd();
    int position_ = 0;
    bool closing_ = false;
};

} // namespace kyr
