// PCRE2's 8-bit library, opened with the first expression compiled rather than at program
// start: a launch that only hands its arguments over matches no pattern.
#pragma once

#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include "framework/base/result.h"

namespace framework::url::pattern {

struct Pcre2Library {
  decltype(&pcre2_compile) compile = nullptr;
  decltype(&pcre2_code_free) code_free = nullptr;
  decltype(&pcre2_get_error_message) get_error_message = nullptr;
  decltype(&pcre2_substring_number_from_name) substring_number_from_name = nullptr;
  decltype(&pcre2_match_context_create) match_context_create = nullptr;
  decltype(&pcre2_set_match_limit) set_match_limit = nullptr;
  decltype(&pcre2_set_depth_limit) set_depth_limit = nullptr;
  decltype(&pcre2_match_data_create) match_data_create = nullptr;
  decltype(&pcre2_match_data_create_from_pattern) match_data_create_from_pattern = nullptr;
  decltype(&pcre2_match_data_free) match_data_free = nullptr;
  decltype(&pcre2_match) match = nullptr;
  decltype(&pcre2_get_ovector_pointer) get_ovector_pointer = nullptr;
};

// Opened once, from whichever thread asks first.
Result<const Pcre2Library*> pcre2_library();

}  // namespace framework::url::pattern
