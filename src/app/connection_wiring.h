#pragma once
// Joins the features that meet at the panel connection: the LAN and cloud connection
// hands its session to the communication thread, the connect button reaches the LAN and
// cloud paths, pages queue their commands on the one queue and read the status poll.
namespace kyr {

class ApplicationWindows;

void WireConnections(ApplicationWindows& windows);

} // namespace kyr
