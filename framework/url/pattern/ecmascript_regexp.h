// Rewrites an ECMAScript regular expression (flags "v", optionally "i") into PCRE2 syntax that
// matches the same strings, and rejects what an ECMAScript engine would reject.
// Grammar: https://tc39.es/ecma262/#sec-patterns
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "framework/base/result.h"

namespace framework::url::pattern {

// After a match, when the group named `span` matched an empty string, captures `first`..`last`
// are to be reported unset.
struct EmptyIterationCheck {
  std::string span;
  std::uint32_t first;
  std::uint32_t last;
};

// The output names capture group n "c<n>" and may hold groups of its own; it needs the PCRE2
// options PCRE2_UTF and PCRE2_MATCH_UNSET_BACKREF (plus PCRE2_CASELESS for "i").
struct TranslatedRegexp {
  std::string source;
  std::uint32_t capture_count = 0;
  std::vector<EmptyIterationCheck> empty_checks;
};

[[nodiscard]] Result<TranslatedRegexp> translate_ecmascript_regexp(std::string_view source,
                                                                   bool ignore_case);

}  // namespace framework::url::pattern
