// Reads JSON text into a value. Nesting is bounded, so hostile input cannot exhaust the stack.
#pragma once

#include <cstddef>
#include <string_view>

#include "framework/base/result.h"
#include "framework/json/value.h"

namespace framework::json {

inline constexpr std::size_t kMaxDepth = 128;

// The whole text must be one value with nothing but white space after it. A key written twice
// in one object keeps its last value. Errors read like "expected value at line 1 column 1".
Result<Value> parse(std::string_view text);
// The same, refusing a document whose values would hold more than `memory_limit` bytes, so
// text from outside cannot cost many times its own size.
Result<Value> parse(std::string_view text, std::size_t memory_limit);

}  // namespace framework::json
