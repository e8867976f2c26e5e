#pragma once
// Connects the firmware update window to the connection's queue and to the reply steps of
// the firmware commands.
#include <functional>

#include "app/update_check.h"

class QWidget;

namespace kyr {

class Tokno;
class Tupdatewin;

void InstallUpdateWindow(Tokno& okno, Tupdatewin& window);

// The command table's calls into the main window that exist so far (the activity bar's
// colour); the rest belong to windows still to come.
void InstallMainWindowCommandHooks(Tokno& okno);

// The update items of the main window: "Sprawdź aktualizację" (a manual check when it is
// ticked), the two firmware updater items and the firmware update window's item. The
// background check at start is run by whoever starts it (CheckForUpdates(okno, false)).
void InstallUpdateMenu(Tokno& okno, Tupdatewin& window);
void CheckForUpdates(Tokno& okno, bool manual);
// The update check's question and message boxes over `window` (none once it is gone);
// the document's texts come from the network and are shown as plain text.
UpdateChecker::Ui UpdateCheckBoxes(QWidget* window);

} // namespace kyr
