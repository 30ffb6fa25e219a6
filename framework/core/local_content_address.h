// The built-in local content: served by the framework itself under a scheme of its own, and
// addressed by the program as a web address of an origin of its own, as on other platforms.
#pragma once

#include <string>
#include <string_view>

#include "framework/core/app_context.h"
#include "framework/core/windows.h"
#include "framework/url/url.h"

namespace framework::core {

inline constexpr std::string_view kLocalContentScheme = "local-content";
// What pages, the navigation policy and the application address see.
inline constexpr std::string_view kLocalContentAddress = "http://local-content.localhost/";

// The address a web view loads: the local content's own scheme for the local origin, any
// other address unchanged.
std::string runtime_address(const url::Url& address);
// The reverse, for what a web view reports: the local origin's web address for the scheme.
std::string web_address(std::string_view runtime_uri);

// The answer to one request of the local-content scheme, from the context's assets and
// content-security policy.
SchemeResponse serve_local_content(const AppContext& context, std::string_view uri);

}  // namespace framework::core
