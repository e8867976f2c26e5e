#pragma once
// What the older radio page's source files share: the column counts of its device and
// temperature grids.

namespace kyr::old_radio_cells {

inline constexpr int QhColumns = 12, QhSettingsColumn = 9;
inline constexpr int TempColumns = 9;

} // namespace kyr::old_radio_cells
