#pragma once
#include "widgets/page_site.h"

namespace kyr {

class ZonesPage;

// The zones page with the phone book and the info text, and their driver steps.
ZonesPage* InstallZonesPage(PageSite& site);

} // namespace kyr
