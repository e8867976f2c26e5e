#pragma once
// Connects the user codes window and the voice-message buttons to the connection: the
// queue, the last status poll, the reply steps of the user-code commands, the dialogs,
// and the main window's menu item and tool bar button that open the window.
namespace kyr {

class OptionsPage;
class Tokno;
class TUsersWindow;
class VoiceMessages;

void InstallUsersWindow(Tokno& okno, TUsersWindow& window);
// The voice-message buttons on the options page's call settings.
VoiceMessages* InstallVoiceMessages(Tokno& okno, OptionsPage& options);

} // namespace kyr
