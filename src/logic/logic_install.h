#pragma once
#include <QString>

#include "widgets/page_site.h"

namespace kyr {

class LogicPage;

// The logic pages install their codecs: the reset of all settings and "Nowy" reset the
// whole model and the macros, SettingsToGUI shows them, GUIToSettings stores them and the
// script. `dataDir` holds the word lists.
LogicPage* InstallLogicPage(PageSite& site, const QString& dataDir);

} // namespace kyr
