// A compiled component expression: ECMAScript syntax, run by PCRE2's interpreter (UTF mode).
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "framework/base/result.h"

struct pcre2_real_code_8;

namespace framework::url::pattern {

class Regexp {
 public:
  // Fails with a message when the expression is not valid ECMAScript (flags "v" or "vi").
  [[nodiscard]] static Result<Regexp> compile(std::string_view ecmascript_source, bool ignore_case);

  // Whether the expression matches in `subject`. Thread-safe; uses per-thread match data, so
  // a call allocates nothing after the first on its thread.
  [[nodiscard]] bool matches(std::string_view subject) const;
  // Same, and on a match stores capture groups 1..n into `groups` (absent when unset).
  [[nodiscard]] bool exec(std::string_view subject,
                          std::vector<std::optional<std::string_view>>& groups) const;

  std::uint32_t capture_count() const { return static_cast<std::uint32_t>(captures_.size()); }

 private:
  struct EmptyCheck {
    std::uint32_t span;  // PCRE2 group number
    std::uint32_t first;
    std::uint32_t last;
  };

  std::shared_ptr<pcre2_real_code_8> code_;  // immutable once compiled; shared by copies
  std::vector<std::uint32_t> captures_;      // PCRE2 group number of each ECMAScript capture
  std::vector<EmptyCheck> empty_checks_;
};

}  // namespace framework::url::pattern
