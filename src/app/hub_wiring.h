#pragma once
// Puts the radio hub page into the main window and feeds it: the hub's part of every
// status poll and every command-22 answer go to its decoder in the window thread.
namespace kyr {

class Tokno;
class HubPage;

HubPage* InstallHubPage(Tokno& okno);

} // namespace kyr
