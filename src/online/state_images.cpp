/*
 * Paints the state pictures with QPainter at the first request and keeps them in one static array,
 * from which later requests are served. The number of a StateImage is its index in that array, so
 * the enum and the array must keep the same order. Icons are wrapped around the same pixmaps.
 * QPixmap needs the GUI application object, so the first request must come after that is created.
 */
#include "online/state_images.h"

#include <array>

#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

namespace kyr {

namespace {

constexpr int Side = 20;

QPixmap ball(const QColor& colour) {
    QPixmap p(Side, Side);
    p.fill(Qt::transparent);
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    // The gradient starts at (7, 7), up and left of the ball's centre at (10, 10), which puts the
    // highlight there.
    QRadialGradient shade(QPointF(7, 7), 11);
    shade.setColorAt(0, colour.lighter(170));
    shade.setColorAt(1, colour.darker(115));
    g.setBrush(shade);
    g.setPen(QPen(colour.darker(160), 1));
    // The outline runs from 2.5 to 17.5; with its 1-wide pen it covers 2 to 18, leaving 2 pixels
    // free on each side.
    g.drawEllipse(QRectF(2.5, 2.5, 15, 15));
    return p;
}

QPixmap warning() {
    QPixmap p(Side, Side);
    p.fill(Qt::transparent);
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    QPainterPath t;
    t.moveTo(10, 2);
    t.lineTo(18.5, 17.5);
    t.lineTo(1.5, 17.5);
    t.closeSubpath();
    g.setBrush(QColor(255, 255, 0));
    g.setPen(QPen(Qt::black, 1.2));
    g.drawPath(t);
    g.setPen(QPen(Qt::black, 2));
    g.drawLine(QPointF(10, 7), QPointF(10, 12.5));
    g.drawPoint(QPointF(10, 15.2));
    return p;
}

QPixmap bell() {
    QPixmap p(Side, Side);
    p.fill(Qt::transparent);
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    QPainterPath b;
    b.moveTo(4, 15);
    b.cubicTo(6, 12, 5, 4, 10, 3.5);
    b.cubicTo(15, 4, 14, 12, 16, 15);
    b.closeSubpath();
    g.setBrush(QColor(230, 180, 30));
    g.setPen(QPen(QColor(120, 80, 0), 1));
    g.drawPath(b);
    g.drawEllipse(QRectF(8.5, 14.5, 3, 3));
    return p;
}

// The down arrow is the up arrow with each y turned into 20 - y: the tip moves from 2 to 18, the
// shoulders stay at 10.
QPixmap arrow(bool up) {
    QPixmap p(Side, Side);
    p.fill(Qt::transparent);
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    QPolygonF a;
    if (up) a << QPointF(10, 2) << QPointF(17, 10) << QPointF(12.5, 10) << QPointF(12.5, 18) << QPointF(7.5, 18)
              << QPointF(7.5, 10) << QPointF(3, 10);
    else a << QPointF(10, 18) << QPointF(17, 10) << QPointF(12.5, 10) << QPointF(12.5, 2) << QPointF(7.5, 2)
           << QPointF(7.5, 10) << QPointF(3, 10);
    g.setBrush(QColor(0, 90, 200));
    g.setPen(QPen(QColor(0, 40, 120), 1));
    g.drawPolygon(a);
    return p;
}

const std::array<QPixmap, StateImageCount>& images() {
    static const std::array<QPixmap, StateImageCount> list = {
        ball(QColor(0, 170, 0)), ball(QColor(220, 0, 0)), ball(QColor(150, 150, 150)), ball(QColor(255, 140, 0)),
        warning(), bell(), arrow(true), arrow(false)};
    return list;
}

} // namespace

const QPixmap& StateImagePixmap(StateImage image) {
    static const QPixmap none;
    const int n = int(image);
    // The null pixmap is static, so the returned reference stays valid here too.
    if (n < 0 || n >= StateImageCount) return none;
    return images()[size_t(n)];
}

QIcon StateImageIcon(StateImage image) {
    const QPixmap& p = StateImagePixmap(image);
    return p.isNull() ? QIcon() : QIcon(p);
}

} // namespace kyr
