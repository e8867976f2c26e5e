/*
 * Draws a number as a row of switches, the lowest bit at the left. The setters store count_ and
 * value_ and ask for a repaint; paintEvent then gets each switch's place from slotRect and
 * leverRect, and leverRect asks isOn for the bit. sizeHint uses the same constants as slotRect, so
 * a new constant moves both.
 */
#include "widgets/dip_switch.h"

#include <algorithm>

#include <QPainter>

namespace kyr::kit {

namespace {
constexpr int SlotWidth = 14, SlotHeight = 30, Gap = 8, Margin = 8, LabelHeight = 14;
}

// Raises bits until 2^bits reaches the number of addresses: 5 addresses give 3, as 4 < 5 <= 8.
int SwitchesForAddresses(int addresses) {
    int bits = 1;
    while ((1 << bits) < addresses) ++bits;
    return std::max(bits, 2);
}

DipSwitchPicture::DipSwitchPicture(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("dipswitch"));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void DipSwitchPicture::setSwitchCount(int count) {
    count_ = std::clamp(count, 1, 16);
    updateGeometry();
    update();
}

void DipSwitchPicture::setValue(int value) {
    value_ = value;
    // The binary text has its highest bit first, so it runs opposite to the picture: 1 on three
    // switches reads 001 while the leftmost lever is up.
    setToolTip(QString::number(value, 2).rightJustified(count_, u'0'));
    update();
}

QSize DipSwitchPicture::sizeHint() const {
    return {2 * Margin + count_ * SlotWidth + (count_ - 1) * Gap, 2 * Margin + 2 * LabelHeight + SlotHeight};
}

QRect DipSwitchPicture::slotRect(int k) const {
    return {Margin + k * (SlotWidth + Gap), Margin + LabelHeight, SlotWidth, SlotHeight};
}

QRect DipSwitchPicture::leverRect(int k) const {
    const QRect slot = slotRect(k).adjusted(2, 2, -2, -2);
    const int half = slot.height() / 2;
    // QRect::bottom() is the last row inside, hence the + 1: for inner rows 24 to 49 the lower
    // half starts at 49 - 13 + 1 = 37.
    return isOn(k) ? QRect(slot.left(), slot.top(), slot.width(), half)
                   : QRect(slot.left(), slot.bottom() - half + 1, slot.width(), half);
}

void DipSwitchPicture::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing, false);
    // The switch block's red body.
    p.fillRect(rect(), QColor(190, 30, 30));
    QFont f = font();
    f.setPixelSize(10);
    f.setBold(true);
    p.setFont(f);
    p.setPen(Qt::white);
    p.drawText(QRect(Margin, 1, width() - 2 * Margin, LabelHeight + Margin - 2), Qt::AlignLeft | Qt::AlignBottom,
               QStringLiteral("ON"));
    for (int k = 0; k < count_; ++k) {
        p.fillRect(slotRect(k), slotColor());
        p.fillRect(leverRect(k), leverColor());
        const QRect s = slotRect(k);
        p.setPen(Qt::white);
        p.drawText(QRect(s.left() - 4, s.bottom() + 2, s.width() + 8, LabelHeight), Qt::AlignCenter,
                   QString::number(k + 1));
    }
}

} // namespace kyr::kit
