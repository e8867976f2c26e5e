#pragma once
// The settings read (code 3) and write (code 2) as steps of the communication thread.
namespace kyr {

class Komunikacja;

void InstallSettingsSteps(Komunikacja& thread);

} // namespace kyr
