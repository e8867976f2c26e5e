#pragma once
// One icon per line kind, the same for the inputs tree and the line-kind list: a coloured
// tile with a short mark, drawn at run time so that it follows the screen's scale.
#include <QIcon>

namespace kyr {

// Icon of a line kind 0-6; a plain grey tile for anything else.
QIcon LineKindIcon(int kind);

} // namespace kyr
