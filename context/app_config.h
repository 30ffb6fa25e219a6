// The built-in configuration and package information.
#pragma once

#include <string_view>

#include "framework/core/app_context.h"

namespace brm::context {

// Copied unchanged into AppConfig::csp by build_app_config; directives are separated by
// semicolons.
inline constexpr std::string_view kContentSecurityPolicy =
    "default-src 'self' https: data: blob: media:; connect-src https: wss:; "
    "img-src https: data: blob:; "
    "script-src 'self' https: 'unsafe-inline' 'unsafe-eval' 'wasm-unsafe-eval'; "
    "style-src 'self' https: 'unsafe-inline'; font-src 'self' https: data:; frame-src https:; "
    "media-src 'self' https: blob: mediastream:; worker-src 'self' blob:";

// A relative path, stored as written; nothing here resolves it.
inline constexpr std::string_view kFrontendDist = "../dist";

// Copied in this order into bundle_icons.
inline constexpr std::string_view kBundleIcons[] = {
    "icons/32x32.png", "icons/128x128.png", "icons/128x128@2x.png",
    "icons/icon.icns", "icons/icon.ico",
};

// Returns a newly built config on every call; nothing is cached.
framework::core::AppConfig build_app_config();

}  // namespace brm::context
