// Rewrites an ECMAScript regular expression (flags "v", optionally "i") into PCRE2 syntax that
// matches the same strings, and rejects what an ECMAScript engine would reject.
// Grammar: https://tc39.es/ecma262/#sec-patterns
#pragma once

#include <string>
#include <string_view>

#include "framework/core/result.h"

namespace framework::url::pattern {

// The output numbers its capturing groups exactly as the input does, and needs only the PCRE2
// options PCRE2_UTF and PCRE2_MATCH_UNSET_BACKREF (plus PCRE2_CASELESS for "i").
[[nodiscard]] Result<std::string> translate_ecmascript_regexp(std::string_view source,
                                                              bool ignore_case);

}  // namespace framework::url::pattern
