#include "framework/url/pattern/tokenizer.h"

#include <string>

#include "framework/url/pattern/code_points.h"

namespace framework::url::pattern {
namespace {

class Tokenizer {
 public:
  Tokenizer(std::string_view input, TokenizePolicy policy, std::vector<Token>& tokens)
      : input_(input), policy_(policy), tokens_(tokens) {}

  Status run() {
    tokens_.clear();
    // Every token but the end takes at least one byte: one allocation for the whole list.
    tokens_.reserve(input_.size() + 1);
    while (index_ < input_.size()) {
      seek_and_next(index_);
      if (code_point_ == U'*') {
        add_default(TokenType::asterisk);
      } else if (code_point_ == U'+' || code_point_ == U'?') {
        add_default(TokenType::other_modifier);
      } else if (code_point_ == U'\\') {
        if (next_index_ == input_.size()) {
          if (!error(next_index_, index_, "a pattern ends with a lone backslash")) return fail();
          continue;
        }
        const std::size_t escaped_index = next_index_;
        next();
        add_with_length(TokenType::escaped_char, next_index_, escaped_index);
      } else if (code_point_ == U'{') {
        add_default(TokenType::open);
      } else if (code_point_ == U'}') {
        add_default(TokenType::close);
      } else if (code_point_ == U':') {
        if (!name()) return fail();
      } else if (code_point_ == U'(') {
        if (!regexp()) return fail();
      } else {
        add_default(TokenType::character);
      }
    }
    add_with_length(TokenType::end, index_, index_);
    return {};
  }

 private:
  bool name() {
    std::size_t position = next_index_;
    const std::size_t start = position;
    while (position < input_.size()) {
      seek_and_next(position);
      if (!is_valid_name_code_point(code_point_, position == start)) break;
      position = next_index_;
    }
    if (position <= start) return error(start, index_, "a name group has no name");
    add_with_length(TokenType::name, position, start);
    return true;
  }

  bool regexp() {
    int depth = 1;
    std::size_t position = next_index_;
    const std::size_t start = position;
    while (position < input_.size()) {
      seek_and_next(position);
      if (code_point_ > 0x7F)
        return error(start, index_, "a regular expression group is not ASCII");
      if (position == start && code_point_ == U'?') {
        return error(start, index_, "a regular expression group starts with \"?\"");
      }
      if (code_point_ == U'\\') {
        if (next_index_ == input_.size()) {
          return error(start, index_, "a regular expression group ends with a backslash");
        }
        next();
        if (code_point_ > 0x7F) {
          return error(start, index_, "a regular expression group is not ASCII");
        }
        position = next_index_;
        continue;
      }
      if (code_point_ == U')') {
        if (--depth == 0) {
          position = next_index_;
          break;
        }
      } else if (code_point_ == U'(') {
        ++depth;
        if (next_index_ == input_.size()) {
          return error(start, index_, "a regular expression group is not closed");
        }
        const std::size_t temporary = next_index_;
        next();
        if (code_point_ != U'?') {
          return error(start, index_,
                       "a regular expression group holds a capturing group of its own");
        }
        next_index_ = temporary;
      }
      position = next_index_;
    }
    if (depth != 0) return error(start, index_, "a regular expression group is not closed");
    const std::size_t length = position - start - 1;
    if (length == 0) return error(start, index_, "a regular expression group is empty");
    add(TokenType::regexp, position, start, length);
    return true;
  }

  void next() {
    const DecodedCodePoint cp = decode_code_point(input_, next_index_);
    code_point_ = cp.value;
    next_index_ += cp.length;
  }
  void seek_and_next(std::size_t index) {
    next_index_ = index;
    next();
  }

  void add(TokenType type, std::size_t next_position, std::size_t value_position,
           std::size_t value_length) {
    tokens_.push_back(
        Token{type, index_, std::string_view(input_.data() + value_position, value_length)});
    index_ = next_position;
  }
  void add_with_length(TokenType type, std::size_t next_position, std::size_t value_position) {
    add(type, next_position, value_position, next_position - value_position);
  }
  void add_default(TokenType type) { add_with_length(type, next_index_, index_); }

  // Strict: records the failure and returns false. Lenient: adds an invalid-char token.
  bool error(std::size_t next_position, std::size_t value_position, const char* what) {
    if (policy_ == TokenizePolicy::strict) {
      error_ = std::string("invalid pattern: ") + what;
      return false;
    }
    add_with_length(TokenType::invalid_char, next_position, value_position);
    return true;
  }
  Status fail() { return make_error(std::move(error_)); }

  std::string_view input_;
  TokenizePolicy policy_;
  std::vector<Token>& tokens_;
  std::size_t index_ = 0;
  std::size_t next_index_ = 0;
  char32_t code_point_ = 0;
  std::string error_;
};

}  // namespace

Status tokenize(std::string_view input, TokenizePolicy policy, std::vector<Token>& tokens) {
  return Tokenizer(input, policy, tokens).run();
}

}  // namespace framework::url::pattern
