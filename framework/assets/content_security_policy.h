// Adding sources to a content-security policy given as one text:
// https://www.w3.org/TR/CSP3/#parse-serialized-policy
#pragma once

#include <span>
#include <string>
#include <string_view>

namespace framework::assets {

// Appends `sources` to `directive`. A missing directive is added with the sources of
// "default-src" (its fallback) first, so that adding a hash never narrows what the policy allowed.
std::string add_sources(std::string_view policy, std::string_view directive,
                        std::span<const std::string_view> sources);

}  // namespace framework::assets
