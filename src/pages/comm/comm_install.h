#pragma once
#include <functional>

#include "widgets/page_site.h"

namespace kyr {

class CommPage;
class Tsendreqwindow;

// The communication page (system events, test transmission, passwords) and its steps. The
// notification dialog is created later, with the secondary windows.
CommPage* InstallCommPage(PageSite& site, std::function<Tsendreqwindow&()> notificationDialog);

} // namespace kyr
