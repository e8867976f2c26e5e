#pragma once
// The online state shown on the settings pages, from the poll feed: the inputs page's line
// detection works from the line values of the current connection's polls; the current
// input on the inputs page, the current output on the outputs page and the online columns
// of the shutters grid (while on screen) follow every poll, and are emptied when the link comes up (until
// its first poll), is lost, or ends.
#include <functional>

#include "image/line_values.h"

namespace kyr {

class InputsPage;
class OnlineSite;
class OutputsPage;
class ShuttersPage;

// `pollLineValues`: the line values of the poll being shown.
void InstallInputLineDetection(OnlineSite& feed, InputsPage& inputs, std::function<LineValues()> pollLineValues);
void InstallPageOnlineStates(OnlineSite& feed, InputsPage* inputs, OutputsPage* outputs, ShuttersPage* shutters);

} // namespace kyr
