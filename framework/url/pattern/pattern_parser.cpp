#include "framework/url/pattern/pattern_parser.h"

#include <vector>

#include "framework/url/pattern/escaping.h"
#include "framework/url/pattern/tokenizer.h"

namespace framework::url::pattern {

std::string_view modifier_text(PartModifier modifier) {
  switch (modifier) {
    case PartModifier::zero_or_more:
      return "*";
    case PartModifier::optional:
      return "?";
    case PartModifier::one_or_more:
      return "+";
    case PartModifier::none:
      break;
  }
  return "";
}

std::string segment_wildcard_regexp(const ComponentOptions& options) {
  return "[^" + escape_regexp_string(options.delimiter) + "]+?";
}

namespace {

class PatternParser {
 public:
  PatternParser(const std::vector<Token>& tokens, const ComponentOptions& options,
                EncodingCallback encode)
      : tokens_(tokens), options_(options), encode_(encode) {}

  Result<PartList> run() {
    // A component has a few parts at most: most need no second allocation.
    parts_.reserve(4);
    while (index_ < tokens_.size()) {
      const Token* char_token = consume(TokenType::character);
      const Token* name_token = consume(TokenType::name);
      const Token* regexp_or_wildcard = consume_regexp_or_wildcard(name_token);
      if (name_token != nullptr || regexp_or_wildcard != nullptr) {
        std::string prefix = char_token != nullptr ? std::string(char_token->value) : "";
        if (!prefix.empty() && prefix != options_.prefix) {
          pending_fixed_ += prefix;
          prefix.clear();
        }
        if (!flush_pending()) return fail();
        const Token* modifier = consume_modifier();
        if (!add_part(prefix, name_token, regexp_or_wildcard, "", modifier)) return fail();
        continue;
      }
      const Token* fixed = char_token;
      if (fixed == nullptr) fixed = consume(TokenType::escaped_char);
      if (fixed != nullptr) {
        pending_fixed_ += fixed->value;
        continue;
      }
      if (consume(TokenType::open) != nullptr) {
        std::string prefix = consume_text();
        name_token = consume(TokenType::name);
        regexp_or_wildcard = consume_regexp_or_wildcard(name_token);
        std::string suffix = consume_text();
        if (consume(TokenType::close) == nullptr) {
          return make_error("invalid pattern: a \"{\" group is not closed");
        }
        const Token* modifier = consume_modifier();
        if (!add_part(prefix, name_token, regexp_or_wildcard, suffix, modifier)) return fail();
        continue;
      }
      if (!flush_pending()) return fail();
      if (consume(TokenType::end) == nullptr) {
        return make_error("invalid pattern: unexpected \"" + std::string(tokens_[index_].value) +
                          "\"");
      }
    }
    return std::move(parts_);
  }

 private:
  const Token* consume(TokenType type) {
    const Token& next = tokens_[index_];
    if (next.type != type) return nullptr;
    ++index_;
    return &next;
  }
  const Token* consume_modifier() {
    if (const Token* token = consume(TokenType::other_modifier)) return token;
    return consume(TokenType::asterisk);
  }
  const Token* consume_regexp_or_wildcard(const Token* name_token) {
    const Token* token = consume(TokenType::regexp);
    if (name_token == nullptr && token == nullptr) token = consume(TokenType::asterisk);
    return token;
  }
  std::string consume_text() {
    std::string result;
    for (;;) {
      const Token* token = consume(TokenType::character);
      if (token == nullptr) token = consume(TokenType::escaped_char);
      if (token == nullptr) break;
      result += token->value;
    }
    return result;
  }

  bool encode(std::string_view text, std::string& out) {
    Result<std::string> encoded = encode_(text);
    if (!encoded) {
      error_ = encoded.error();
      return false;
    }
    out = std::move(encoded.value());
    return true;
  }

  bool flush_pending() {
    if (pending_fixed_.empty()) return true;
    Part part;
    if (!encode(pending_fixed_, part.value)) return false;
    pending_fixed_.clear();
    parts_.push_back(std::move(part));
    return true;
  }

  bool add_part(const std::string& prefix, const Token* name_token, const Token* regexp_or_wildcard,
                const std::string& suffix, const Token* modifier_token) {
    PartModifier modifier = PartModifier::none;
    if (modifier_token != nullptr) {
      if (modifier_token->value == "?") {
        modifier = PartModifier::optional;
      } else if (modifier_token->value == "*") {
        modifier = PartModifier::zero_or_more;
      } else if (modifier_token->value == "+") {
        modifier = PartModifier::one_or_more;
      }
    }
    if (name_token == nullptr && regexp_or_wildcard == nullptr && modifier == PartModifier::none) {
      pending_fixed_ += prefix;
      return true;
    }
    if (!flush_pending()) return false;
    if (name_token == nullptr && regexp_or_wildcard == nullptr) {
      if (prefix.empty()) return true;
      Part part;
      if (!encode(prefix, part.value)) return false;
      part.modifier = modifier;
      parts_.push_back(std::move(part));
      return true;
    }
    Part part;
    // A name alone takes the segment wildcard, "*" the full one, and an expression that spells
    // either of them out counts as that wildcard.
    if (regexp_or_wildcard == nullptr) {
      part.type = PartType::segment_wildcard;
    } else if (regexp_or_wildcard->type == TokenType::asterisk ||
               regexp_or_wildcard->value == kFullWildcardRegexp) {
      part.type = PartType::full_wildcard;
    } else if (regexp_or_wildcard->value == segment_wildcard()) {
      part.type = PartType::segment_wildcard;
    } else {
      part.type = PartType::regexp;
      part.value = regexp_or_wildcard->value;
    }
    part.modifier = modifier;
    if (name_token != nullptr) {
      part.name = name_token->value;
    } else {
      part.name = std::to_string(next_numeric_name_++);
    }
    for (const Part& existing : parts_) {
      if (existing.name == part.name) {
        error_ = "invalid pattern: the group name \"" + part.name + "\" is used twice";
        return false;
      }
    }
    if (!encode(prefix, part.prefix) || !encode(suffix, part.suffix)) return false;
    parts_.push_back(std::move(part));
    return true;
  }

  Result<PartList> fail() { return make_error(std::move(error_)); }

  // Built when first compared with: most components hold no expression.
  const std::string& segment_wildcard() {
    if (segment_wildcard_.empty()) segment_wildcard_ = segment_wildcard_regexp(options_);
    return segment_wildcard_;
  }

  const std::vector<Token>& tokens_;
  const ComponentOptions& options_;
  EncodingCallback encode_;
  std::string segment_wildcard_;
  PartList parts_;
  std::string pending_fixed_;
  std::size_t index_ = 0;
  unsigned next_numeric_name_ = 0;
  std::string error_;
};

}  // namespace

Result<PartList> parse_pattern_string(std::string_view input, const ComponentOptions& options,
                                      EncodingCallback encode) {
  // Kept from call to call; no encoding callback parses a pattern, so no call nests in another.
  thread_local std::vector<Token> tokens;
  if (Status status = tokenize(input, TokenizePolicy::strict, tokens); !status) {
    return std::move(status).take_error();
  }
  return PatternParser(tokens, options, encode).run();
}

}  // namespace framework::url::pattern
