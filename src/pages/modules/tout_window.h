#pragma once
// The mapping windows live in module_map_window.h.
#include "pages/modules/module_map_window.h"
