#pragma once
// The picture of a module's address switches: a row of DIP switches, switch 1 at the
// left, each one on (lever up, towards "ON") or off from one bit of the address number,
// switch k for bit k-1. Drawn, so it fits any address of any family.
#include <QWidget>

namespace kyr::kit {

class DipSwitchPicture : public QWidget {
    Q_OBJECT
public:
    explicit DipSwitchPicture(QWidget* parent = nullptr);

    void setSwitchCount(int count);
    int switchCount() const { return count_; }
    // The number the switches give; bits above the switch count are not shown.
    void setValue(int value);
    int value() const { return value_; }
    bool isOn(int switchIndex) const { return switchIndex >= 0 && switchIndex < count_ && ((value_ >> switchIndex) & 1); }

    // Where switch k's lever and its slot are drawn (for tests and hit checks).
    QRect slotRect(int switchIndex) const;
    QRect leverRect(int switchIndex) const;
    static QColor leverColor() { return QColor(250, 250, 250); }
    static QColor slotColor() { return QColor(40, 40, 40); }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int count_ = 3;
    int value_ = 0;
};

// Switches needed for `addresses` addresses numbered from 0 (at least 2).
int SwitchesForAddresses(int addresses);

} // namespace kyr::kit
