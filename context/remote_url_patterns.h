// The addresses of hosted pages that may call the page-facing commands.
#pragma once

#include <string_view>

#include "context/build_settings.h"

namespace brm::context {

inline constexpr std::string_view kRemoteUrlPatterns[] = {
    "https://" BRM_HOSTED_DOMAIN "/*",
    "https://*." BRM_HOSTED_DOMAIN "/*",
    "https://" BRM_PREVIEW_PREFIX_PRODUCT "-*." BRM_PREVIEW_DOMAIN "/*",
    "https://" BRM_PREVIEW_PREFIX_REPOSITORY "-*." BRM_PREVIEW_DOMAIN "/*",
    "http://localhost:*",
    "http://127.0.0.1:*",
};

}  // namespace brm::context
