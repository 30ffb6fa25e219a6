// The dictionary form of a pattern or of an input:
// URL Pattern Standard, "dictdef-urlpatterninit"
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "framework/base/result.h"

namespace framework::url::pattern {

struct PatternInit {
  std::optional<std::string> protocol;
  std::optional<std::string> username;
  std::optional<std::string> password;
  std::optional<std::string> hostname;
  std::optional<std::string> port;
  std::optional<std::string> pathname;
  std::optional<std::string> search;
  std::optional<std::string> hash;
  std::optional<std::string> base_url;
};

enum class InitType : std::uint8_t { pattern, url };

// URL Pattern Standard, "process-a-urlpatterninit"; `defaults` seeds the result.
[[nodiscard]] Result<PatternInit> process_init(const PatternInit& init, InitType type,
                                               const PatternInit& defaults = {});

}  // namespace framework::url::pattern
