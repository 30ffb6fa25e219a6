// One piece of a parsed pattern string: URL Pattern Standard, "part"
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace framework::url::pattern {

enum class PartType : std::uint8_t { fixed_text, regexp, segment_wildcard, full_wildcard };
enum class PartModifier : std::uint8_t { none, optional, zero_or_more, one_or_more };

struct Part {
  PartType type = PartType::fixed_text;
  std::string value;
  PartModifier modifier = PartModifier::none;
  std::string name;
  std::string prefix;
  std::string suffix;
};

using PartList = std::vector<Part>;

// URL Pattern Standard, "options-header"
struct ComponentOptions {
  std::string_view delimiter;  // one ASCII code point or empty
  std::string_view prefix;     // one ASCII code point or empty
  bool ignore_case = false;
};

inline constexpr ComponentOptions kDefaultOptions{"", "", false};
inline constexpr ComponentOptions kHostnameOptions{".", "", false};
inline constexpr ComponentOptions kPathnameOptions{"/", "/", false};

inline constexpr std::string_view kFullWildcardRegexp = ".*";

std::string_view modifier_text(PartModifier modifier);
std::string segment_wildcard_regexp(const ComponentOptions& options);

}  // namespace framework::url::pattern
