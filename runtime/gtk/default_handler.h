// Opening a URI with the desktop's default handler.
#pragma once

#include <string_view>

#include "framework/base/result.h"

namespace runtime::gtk {

framework::Status launch_default_handler(std::string_view uri);

}  // namespace runtime::gtk
