#pragma once
// The 20 x 20 state pictures of the online grids (green, red, grey and orange balls, the
// warning sign, the bell, the two arrows), drawn once and shared by every grid.
#include <QIcon>
#include <QPixmap>

#include "protocol/online_texts.h"

namespace kyr {

// A null pixmap for StateImage::None or a number outside the list.
const QPixmap& StateImagePixmap(StateImage image);
QIcon StateImageIcon(StateImage image);

} // namespace kyr
