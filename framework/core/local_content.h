// The address at which the framework serves the built-in local content.
#pragma once

#include <string_view>

#include "framework/core/app_context.h"
#include "framework/core/runtime.h"

namespace framework {

inline constexpr std::string_view kLocalContentScheme = "local-content";
inline constexpr std::string_view kLocalContentAddress = "local-content://localhost/";

// The answer to one request of the local-content scheme, from the context's assets and
// content-security policy.
SchemeResponse serve_local_content(const AppContext& context, std::string_view uri);

}  // namespace framework
