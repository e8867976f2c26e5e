// Icons painted on first use: nothing is painted before a picture is asked for, the
// pictures are those of the icon made then, and copies share the one painting.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QWidget>

#include "widgets/lazy_icon.h"

using namespace kyr::kit;

namespace {

// Two tiles, each blue with a white top left quarter. The painting is the same at every call, so
// icons made separately can be compared pixel by pixel.
QIcon paintedTiles() {
    QIcon icon;
    for (int size : {16, 32}) {
        QPixmap p(size, size);
        p.fill(QColor(30, 100, 200));
        QPainter painter(&p);
        painter.fillRect(0, 0, size / 2, size / 2, Qt::white);
        // The painter ends before the pixmap is copied into the icon, so nothing is still painting
        // on it then.
        painter.end();
        icon.addPixmap(p);
    }
    return icon;
}

} // namespace

TEST(LazyIcon, PaintsOnlyWhenAPictureIsAskedFor) {
    int made = 0;
    const QIcon icon = LazyIcon([&made] { ++made; return paintedTiles(); });
    EXPECT_FALSE(icon.isNull());
    const QIcon copy = icon;   // as a list item or a combo box keeps it
    QIcon detached = icon;
    // detach() gives this copy an icon engine of its own, yet it must still use the one painting.
    detached.detach();
    EXPECT_EQ(made, 0);

    const QIcon direct = paintedTiles();
    // Sizes 16 and 32 have their own tile, 24 lies between them and 48 is above the largest, so
    // the choice and scaling of tiles are compared too.
    for (int size : {16, 24, 32, 48})
        for (QIcon::Mode mode : {QIcon::Normal, QIcon::Disabled, QIcon::Selected}) {
            SCOPED_TRACE(size);
            EXPECT_EQ(copy.pixmap(size, mode).toImage(), direct.pixmap(size, mode).toImage());
            EXPECT_EQ(copy.actualSize(QSize(size, size), mode), direct.actualSize(QSize(size, size), mode));
        }
    EXPECT_EQ(icon.availableSizes(), direct.availableSizes());
    EXPECT_EQ(detached.pixmap(32).toImage(), direct.pixmap(32).toImage());
    // Twelve pictures, their sizes and the detached copy took a single call of the maker.
    EXPECT_EQ(made, 1);
}

TEST(LazyIcon, PaintsLikeTheMadeIcon) {
    const QIcon lazy = LazyIcon(paintedTiles);
    const QIcon direct = paintedTiles();
    auto drawn = [](const QIcon& icon) {
        QImage image(40, 30, QImage::Format_ARGB32_Premultiplied);
        // A new QImage holds undefined pixels; without the fill the comparison could fail outside
        // the painted area.
        image.fill(Qt::transparent);
        QPainter p(&image);
        // The target is wider than high, so the placing of a square picture inside it is compared
        // as well.
        icon.paint(&p, QRect(2, 3, 36, 24));
        p.end();
        return image;
    };
    EXPECT_EQ(drawn(lazy), drawn(direct));
}

TEST(LazyIcon, StandardIconIsTheStyles) {
    QWidget owner;
    const QIcon lazy = LazyStandardIcon(&owner, QStyle::SP_DialogOpenButton);
    const QIcon direct = owner.style()->standardIcon(QStyle::SP_DialogOpenButton);
    EXPECT_EQ(lazy.pixmap(24).toImage(), direct.pixmap(24).toImage());
    EXPECT_EQ(lazy.availableSizes(), direct.availableSizes());
}
