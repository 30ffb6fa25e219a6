// The pattern tokenizer: URL Pattern Standard, "tokenizing"
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "framework/base/result.h"

namespace framework::url::pattern {

enum class TokenType : std::uint8_t {
  open,
  close,
  regexp,
  name,
  character,
  escaped_char,
  other_modifier,
  asterisk,
  end,
  invalid_char,
};

struct Token {
  TokenType type;
  std::size_t index;       // byte offset of the token's first code point in the input
  std::string_view value;  // view into the tokenized input
};

enum class TokenizePolicy : std::uint8_t { strict, lenient };

// Into `tokens`, emptied first, so that a caller can keep one buffer for many inputs. The views
// in the tokens point into `input`, which must outlive them.
[[nodiscard]] Status tokenize(std::string_view input, TokenizePolicy policy,
                              std::vector<Token>& tokens);

}  // namespace framework::url::pattern
