/*
 * Paints a rounded coloured tile with a short mark for a line kind and hands it out as an icon.
 * LineKindIcon() picks the colour and mark from the table by kind and keeps the result in a static
 * cache, so a later call returns the same icon; the lazy icon stored there calls tile() once per
 * pixel size.
 */
#include "pages/inputs/line_kind_icons.h"

#include <QFont>
#include <QPainter>
#include <QPixmap>
#include <array>

#include "image/input_records.h"
#include "widgets/lazy_icon.h"

namespace kyr {

namespace {

struct Look {
    QColor colour;
    const char* mark;
};

// NO, NC, EOL, 2EOL/NC, 2EOL/NO, driven by an output, none.
const std::array<Look, LineKindCount> looks = {{
    {QColor(46, 139, 87), "NO"},
    {QColor(30, 100, 200), "NC"},
    {QColor(230, 140, 20), "E"},
    {QColor(140, 60, 170), "2C"},
    {QColor(0, 140, 150), "2O"},
    {QColor(190, 40, 40), "\u2192"},
    {QColor(140, 140, 140), "-"},
}};

QPixmap tile(const QColor& colour, const QString& mark, int size) {
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    const qreal inset = size / 16.0;
    p.drawRoundedRect(QRectF(inset, inset, size - 2 * inset, size - 2 * inset), size / 5.0, size / 5.0);
    QFont font;
    font.setBold(true);
    // Two characters need a smaller font to fit: at size 32 "NC" gets 18 pixels, while "E" gets
    // 24.
    font.setPixelSize(mark.size() > 1 ? size * 9 / 16 : size * 3 / 4);
    p.setFont(font);
    p.setPen(Qt::white);
    p.drawText(QRect(0, 0, size, size), Qt::AlignCenter, mark);
    return pixmap;
}

} // namespace

QIcon LineKindIcon(int kind) {
    // Every input of the list shows one of these: each is painted once, when first shown.
    static std::array<QIcon, LineKindCount + 1> painted;
    const bool known = kind >= 0 && kind < LineKindCount;
    // Kinds outside the table share the extra last slot. The range test has to come before the
    // cast, as size_t(-1) would index far outside the array.
    QIcon& icon = painted[known ? size_t(kind) : size_t(LineKindCount)];
    if (!icon.isNull()) return icon;
    const QColor colour = known ? looks[size_t(kind)].colour : QColor(200, 200, 200);
    const QString mark = known ? QString::fromUtf8(looks[size_t(kind)].mark) : QString();
    // The painter captures copies, because it can run after this call has returned.
    icon = kit::LazyIcon([colour, mark] {
        QIcon tiles;
        for (int size : {16, 24, 32, 48}) tiles.addPixmap(tile(colour, mark, size));
        return tiles;
    });
    return icon;
}

} // namespace kyr
