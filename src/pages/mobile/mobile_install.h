#pragma once
// The mobile-application windows join the program: the screen editor's codec step, the
// options page's three buttons, and the sources of the site data window.
#include "pages/mobile/tandroidscreen.h"

namespace kyr {

class Feedback;
class OptionsPage;
class PageCodecs;
class SettingsModel;
class TAPKQRForm;
class Twinscreen;

struct MobileWindows {
    Twinscreen* editor = nullptr;
    Tandroidscreen* site = nullptr;
    TAPKQRForm* store = nullptr;
};

void InstallMobileWindows(SettingsModel& model, Feedback& feedback, PageCodecs& codecs, OptionsPage* options,
                          const MobileWindows& windows, MobileSiteSources sources);

} // namespace kyr
