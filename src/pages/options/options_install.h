#pragma once
#include "widgets/page_site.h"

namespace kyr {

class ClockPanel;
class CommPage;
class OptionsPage;
class ZonesPage;
struct SmsCentreList;

struct OptionsPages {
    OptionsPage* options = nullptr;
    ClockPanel* clock = nullptr;   // on the communication page
};

// The SIM, modem, SMS, WiFi and e-mail page with its codecs of the general options, and
// the clock panel it puts on the communication page. The zones page shows the site name.
OptionsPages InstallOptionsPages(PageSite& site, const SmsCentreList& smsCentres, ZonesPage& zones, CommPage& comm);

} // namespace kyr
