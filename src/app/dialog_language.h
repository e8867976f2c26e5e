#pragma once
// Qt's own texts in the program's language: the standard buttons of message boxes and
// dialogs (Yes, No, OK, Cancel...) come from our text table, so they read as the rest of
// the window does; everything else Qt draws itself (the file dialog's labels and
// buttons) comes from Qt's own translations when Debian's qt6-translations-l10n is
// installed. Both follow every language switch.
#include <QString>

namespace kyr {

// Installs the translators once for the whole program (later calls do nothing).
void InstallDialogLanguage();

// Qt's translation file for the active language that was loaded, empty when none.
QString LoadedQtTranslation();

} // namespace kyr
