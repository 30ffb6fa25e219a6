// Schemes served by the program itself, for every web view of the default context.
#pragma once

#include <string>

#include "framework/core/windows.h"

namespace runtime::webkit {

void register_uri_scheme(const std::string& scheme, framework::core::SchemeHandler handler);

}  // namespace runtime::webkit
