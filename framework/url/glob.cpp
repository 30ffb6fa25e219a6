#include "framework/url/glob.h"

#include <algorithm>

#include "framework/url/percent_encode.h"

namespace framework::url {
namespace {

// Decodes one code point; an ill-formed byte stands for itself so matching stays total.
char32_t next_code_point(std::string_view text, std::size_t& i) {
  std::size_t consumed = 0;
  const std::size_t length = utf8_sequence_length(text.substr(i), consumed);
  const auto* p = reinterpret_cast<const unsigned char*>(text.data() + i);
  if (length <= 1) {
    ++i;
    return p[0];
  }
  char32_t c = p[0] & (0xFF >> (length + 1));
  for (std::size_t k = 1; k < length; ++k) c = (c << 6) | (p[k] & 0x3F);
  i += length;
  return c;
}

}  // namespace

Result<Glob> Glob::compile(std::string_view pattern) {
  Glob glob;
  glob.pattern_.assign(pattern);
  // Most labels are plain ASCII names: those match by comparison and need no tokens.
  glob.literal_ = std::all_of(pattern.begin(), pattern.end(), [](char c) {
    return static_cast<unsigned char>(c) < 0x80 && c != '*' && c != '?' && c != '[' && c != '\\';
  });
  if (glob.literal_) return glob;
  // A token takes at least one character: one allocation for the list.
  glob.tokens_.reserve(pattern.size());
  std::size_t i = 0;
  while (i < pattern.size()) {
    const char c = pattern[i];
    if (c == '*') {
      ++i;
      // Consecutive stars match what one does.
      if (glob.tokens_.empty() || glob.tokens_.back().kind != Kind::any_run) {
        glob.tokens_.push_back({Kind::any_run});
      }
    } else if (c == '?') {
      ++i;
      glob.tokens_.push_back({Kind::any_one});
    } else if (c == '\\') {
      if (++i == pattern.size()) return make_error("glob pattern ends with \"\\\"");
      glob.tokens_.push_back({Kind::literal, false, next_code_point(pattern, i)});
    } else if (c == '[') {
      Token token{Kind::set};
      ++i;
      if (i < pattern.size() && pattern[i] == '!') {
        token.negated = true;
        ++i;
      }
      token.ranges_begin = static_cast<std::uint32_t>(glob.ranges_.size());
      bool first = true;
      for (;;) {
        if (i >= pattern.size()) return make_error("unclosed \"[\" in glob pattern");
        // A "]" right after the opening is a member, not the end.
        if (pattern[i] == ']' && !first) {
          ++i;
          break;
        }
        first = false;
        if (pattern[i] == '\\' && ++i == pattern.size()) {
          return make_error("unclosed \"[\" in glob pattern");
        }
        const char32_t low = next_code_point(pattern, i);
        char32_t high = low;
        if (i + 1 < pattern.size() && pattern[i] == '-' && pattern[i + 1] != ']') {
          ++i;
          if (pattern[i] == '\\' && ++i == pattern.size()) {
            return make_error("unclosed \"[\" in glob pattern");
          }
          high = next_code_point(pattern, i);
          if (high < low) return make_error("reversed range in glob pattern");
        }
        glob.ranges_.push_back({low, high});
      }
      token.ranges_end = static_cast<std::uint32_t>(glob.ranges_.size());
      glob.tokens_.push_back(token);
    } else {
      glob.tokens_.push_back({Kind::literal, false, next_code_point(pattern, i)});
    }
  }
  return glob;
}

bool Glob::token_matches(const Token& token, char32_t c) const {
  switch (token.kind) {
    case Kind::literal:
      return token.literal == c;
    case Kind::any_one:
      return true;
    case Kind::set: {
      bool in = false;
      for (std::uint32_t r = token.ranges_begin; r < token.ranges_end && !in; ++r) {
        in = ranges_[r].low <= c && c <= ranges_[r].high;
      }
      return in != token.negated;
    }
    case Kind::any_run:
      break;
  }
  return false;
}

bool Glob::matches(std::string_view label) const {
  if (literal_) return label == pattern_;
  // Greedy match that backtracks only to the latest star: linear space, no allocation.
  std::size_t t = 0;
  std::size_t i = 0;
  std::size_t star_token = tokens_.size();
  std::size_t star_label = 0;
  while (i < label.size() || t < tokens_.size()) {
    if (t < tokens_.size()) {
      const Token& token = tokens_[t];
      if (token.kind == Kind::any_run) {
        star_token = t++;
        star_label = i;
        continue;
      }
      if (i < label.size()) {
        std::size_t next = i;
        const char32_t c = next_code_point(label, next);
        if (token_matches(token, c)) {
          ++t;
          i = next;
          continue;
        }
      }
    }
    if (star_token == tokens_.size() || star_label >= label.size()) return false;
    // Let the latest star take one more character and retry after it.
    next_code_point(label, star_label);
    i = star_label;
    t = star_token + 1;
  }
  return true;
}

}  // namespace framework::url
