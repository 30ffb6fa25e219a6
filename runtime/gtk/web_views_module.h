// Loads the web-view module the build placed beside the program (found through the program's
// run path, both in the build tree and once installed).
#pragma once

#include <memory>

#include "framework/core/windows.h"

namespace runtime::gtk {

framework::Result<std::unique_ptr<framework::core::Windows>> load_web_views();

}  // namespace runtime::gtk
