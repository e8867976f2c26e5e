#pragma once
// The online state shown on settings pages: the current input on the inputs page, the
// current output on the outputs page and the online columns of the shutters grid, after
// every status poll; emptied when the link comes up (until its first poll) and when it ends.
namespace kyr {

class ApplicationWindows;

void InstallOnlinePageStates(ApplicationWindows& windows);

} // namespace kyr
