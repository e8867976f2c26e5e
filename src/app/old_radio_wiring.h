#pragma once
// Puts the older radio module's page to work: its requests go into the command queue, the
// status poll reaches it after every poll that reports the module, a confirmed settings
// write sends the module its configuration, and its signal plot window is wired.
namespace kyr {

class ApplicationWindows;

void InstallOldRadio(ApplicationWindows& windows);

} // namespace kyr
