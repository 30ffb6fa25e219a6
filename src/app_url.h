// The application address: where it comes from, how it is checked, and origin comparison.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "framework/base/result.h"
#include "framework/url/url.h"

namespace brm {

// The built-in default, a build setting.
std::string_view default_app_url();

// BRM_DESKTOP_APP_URL (absent when unset) or the default, trimmed and without trailing "/".
std::string resolve_app_url(const std::optional<std::string>& app_url_env);

// The one address check: a WHATWG parse, then http or https only.
framework::Result<framework::url::Url> parse_app_url(std::string_view text);

// Scheme, host and port, compared byte for byte; nothing else takes part.
bool same_origin(const framework::url::Url& a, const framework::url::Url& b);

}  // namespace brm
