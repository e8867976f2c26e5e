#pragma once
// What the logic page's source files share: the text of a cell that holds no word.
#include <QString>

namespace kyr::logic_page_cells {

// A wizard cell with no word chosen.
inline const QString None = QStringLiteral("----");

} // namespace kyr::logic_page_cells
