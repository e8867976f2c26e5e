#pragma once
// Subscribes every view that shows the panel's live state (the online page, the module
// online grids, the inputs, outputs and sensor windows, the online grids of the radio
// pages and the signal and temperature charts) to the one LinkWatch: from the moment the
// link is lost they are greyed and say so, the charts add no point, and the next poll
// after a relink makes them live again.
namespace kyr {

class ApplicationWindows;

void InstallLinkWatch(ApplicationWindows& windows);

} // namespace kyr
