#pragma once
#include "widgets/page_site.h"

namespace kyr {

class InputsPage;
class ModulesPage;
class OptionsPage;
class OutputsPage;

struct InputsOutputsPages {
    ModulesPage* modules = nullptr;
    InputsPage* inputs = nullptr;
    OutputsPage* outputs = nullptr;
};

// The inputs, outputs and modules pages, which share the module table and the reset of a
// new configuration. The inputs page's global options are a view of the options page's
// codec of the general options.
InputsOutputsPages InstallInputsOutputsPages(PageSite& site, OptionsPage& options);

} // namespace kyr
