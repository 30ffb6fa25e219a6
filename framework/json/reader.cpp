/*
 * Parses JSON text by recursive descent, moving a cursor through the text and building one Value
 * per construct. Each read method starts at its construct's first byte and advances pos_ past it.
 * On failure it stores a message with a position in error_ and returns false, and document turns
 * that message into the result's error. Every kept string and every array or object slot is
 * charged against a byte budget first, and array and object nesting is counted so depth stays
 * within kMaxDepth.
 */
#include "framework/json/reader.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <string>

// GCC 12 reports moves of a value's variant out of a fully built value as uninitialised reads.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif

namespace framework::json {
namespace {

class Reader {
 public:
  // The plain parse passes the largest size_t as the limit.
  Reader(std::string_view text, std::size_t memory_limit)
      : text_(text), memory_left_(memory_limit) {}

  Result<Value> document() {
    skip_space();
    Value value;
    if (!read_value(value, 0)) return make_error(std::move(error_));
    skip_space();
    if (pos_ < text_.size()) return fail_at("trailing characters", pos_ + 1);
    return value;
  }

 private:
  std::string_view text_;
  std::size_t pos_ = 0;
  std::string error_;
  std::size_t memory_left_;

  // What the values built so far hold, counted generously (a vector's spare room, a map
  // node's links), so the limit bounds the real use.
  bool charge(std::size_t bytes) {
    if (bytes > memory_left_) return fail_here("document needs more memory than allowed");
    memory_left_ -= bytes;
    return true;
  }
  // A string short enough to live inside the std::string object itself costs nothing extra;
  // otherwise its heap block plus the terminator is charged.
  bool charge_string(const std::string& s) {
    return s.capacity() <= std::string().capacity() || charge(s.capacity() + 1);
  }

  bool at_end() const { return pos_ >= text_.size(); }
  char peek() const { return text_[pos_]; }

  void skip_space() {
    while (!at_end() && (peek() == ' ' || peek() == '\t' || peek() == '\n' || peek() == '\r'))
      ++pos_;
  }

  // Line and column of the byte before `end` (column 0 before the first byte of a line).
  Error fail_at(std::string_view what, std::size_t end) {
    std::size_t line = 1, column = 0;
    for (std::size_t i = 0; i < end && i < text_.size(); ++i) {
      if (text_[i] == '\n') {
        ++line;
        column = 0;
      } else {
        ++column;
      }
    }
    std::string text(what);
    text.append(" at line ").append(std::to_string(line));
    text.append(" column ").append(std::to_string(column));
    return make_error(std::move(text));
  }
  bool fail(std::string_view what, std::size_t end) {
    error_ = fail_at(what, end).text;
    return false;
  }
  // Points at the current byte as a 1-based column while bytes remain, and at the last byte read
  // once the text is exhausted.
  bool fail_here(std::string_view what) { return fail(what, pos_ + (at_end() ? 0 : 1)); }

  // depth counts the arrays and objects around this value; only entering an array or object raises
  // it.
  bool read_value(Value& out, std::size_t depth) {
    if (at_end()) return fail("EOF while parsing a value", pos_);
    switch (peek()) {
      case 'n':
        // The comma expression assigns only after the whole word matched, so a mismatch leaves out
        // untouched.
        return read_word("null") && (out = nullptr, true);
      case 't':
        return read_word("true") && (out = true, true);
      case 'f':
        return read_word("false") && (out = false, true);
      case '"': {
        std::string s;
        if (!read_string(s) || !charge_string(s)) return false;
        out = Value(std::move(s));
        return true;
      }
      case '[':
        return read_array(out, depth + 1);
      case '{':
        return read_object(out, depth + 1);
      default:
        if (peek() == '-' || (peek() >= '0' && peek() <= '9')) return read_number(out);
        return fail_here("expected value");
    }
  }

  bool read_word(std::string_view word) {
    for (char c : word) {
      if (at_end()) return fail("EOF while parsing a value", pos_);
      if (peek() != c) return fail_here("expected ident");
      ++pos_;
    }
    return true;
  }

  // Checks the JSON number grammar first (no leading zeros, digits required after '.' and after
  // the exponent) and only then converts the scanned span.
  bool read_number(Value& out) {
    const std::size_t start = pos_;
    bool negative = false;
    if (peek() == '-') {
      negative = true;
      ++pos_;
    }
    if (at_end()) return fail("EOF while parsing a value", pos_);
    if (peek() == '0') {
      ++pos_;
      if (!at_end() && peek() >= '0' && peek() <= '9') return fail_here("invalid number");
    } else if (peek() >= '1' && peek() <= '9') {
      while (!at_end() && peek() >= '0' && peek() <= '9') ++pos_;
    } else {
      return fail_here("invalid number");
    }
    bool integral = true;
    if (!at_end() && peek() == '.') {
      integral = false;
      ++pos_;
      if (at_end()) return fail("EOF while parsing a value", pos_);
      if (!(peek() >= '0' && peek() <= '9')) return fail_here("invalid number");
      while (!at_end() && peek() >= '0' && peek() <= '9') ++pos_;
    }
    if (!at_end() && (peek() == 'e' || peek() == 'E')) {
      integral = false;
      ++pos_;
      if (!at_end() && (peek() == '+' || peek() == '-')) ++pos_;
      if (at_end()) return fail("EOF while parsing a value", pos_);
      if (!(peek() >= '0' && peek() <= '9')) return fail_here("invalid number");
      while (!at_end() && peek() >= '0' && peek() <= '9') ++pos_;
    }
    const char* first = text_.data() + start;
    const char* last = text_.data() + pos_;
    // Integers that fit go to int64 when negative and to uint64 otherwise; one too large for its
    // type, such as 18446744073709551616, falls through to double.
    if (integral) {
      if (negative) {
        std::int64_t i = 0;
        if (std::from_chars(first, last, i).ec == std::errc()) {
          // Value(int64) stores a non-negative result as unsigned, so "-0" ends as unsigned 0.
          out = Value(i);
          return true;
        }
      } else {
        std::uint64_t u = 0;
        if (std::from_chars(first, last, u).ec == std::errc()) {
          out = Value(u);
          return true;
        }
      }
    }
    double d = 0;
    auto [end, ec] = std::from_chars(first, last, d);
    // from_chars reports out of range for both overflow and underflow; strtod tells them apart, so
    // "1e-400" reads as 0 while "1e400" gives infinity and is refused.
    if (ec == std::errc::result_out_of_range && end == last) {
      // Too small a magnitude reads as the nearest value; too large is refused.
      d = std::strtod(std::string(first, last).c_str(), nullptr);
      if (std::isinf(d)) return fail("number out of range", pos_);
    } else if (ec != std::errc() || end != last) {
      return fail("invalid number", pos_);
    }
    out = Value(d);
    return true;
  }

  // Reads exactly four hex digits of either case, e.g. "00e9" gives 0xE9.
  bool read_hex4(std::uint32_t& out) {
    out = 0;
    for (int i = 0; i < 4; ++i) {
      if (at_end()) return fail("EOF while parsing a string", pos_);
      const char c = peek();
      std::uint32_t digit;
      if (c >= '0' && c <= '9')
        digit = c - '0';
      else if (c >= 'a' && c <= 'f')
        digit = c - 'a' + 10;
      else if (c >= 'A' && c <= 'F')
        digit = c - 'A' + 10;
      else
        return fail_here("invalid escape");
      out = out * 16 + digit;
      ++pos_;
    }
    return true;
  }

  // Encodes a code point up to 0x10FFFF in one to four bytes; e.g. 0xE9 becomes C3 A9.
  static void append_utf8(std::string& s, std::uint32_t cp) {
    if (cp < 0x80) {
      s += static_cast<char>(cp);
    } else if (cp < 0x800) {
      s += static_cast<char>(0xC0 | (cp >> 6));
      s += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
      s += static_cast<char>(0xE0 | (cp >> 12));
      s += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      s += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
      s += static_cast<char>(0xF0 | (cp >> 18));
      s += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
      s += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      s += static_cast<char>(0x80 | (cp & 0x3F));
    }
  }

  // Length of the well-formed UTF-8 sequence at `pos_`, or 0.
  std::size_t utf8_length() const {
    // Bytes past the end read as 0, which fails every continuation test, so a sequence cut off by
    // the end of the text is rejected.
    const auto b = [&](std::size_t i) {
      return static_cast<unsigned char>(pos_ + i < text_.size() ? text_[pos_ + i] : 0);
    };
    const unsigned char c = b(0);
    const auto cont = [&](std::size_t i) { return (b(i) & 0xC0) == 0x80; };
    if (c >= 0xC2 && c <= 0xDF) return cont(1) ? 2 : 0;
    if (c >= 0xE0 && c <= 0xEF) {
      if (!cont(1) || !cont(2)) return 0;
      // These second-byte bounds reject overlong three-byte forms (after E0) and the surrogates
      // U+D800..U+DFFF (after ED).
      if (c == 0xE0 && b(1) < 0xA0) return 0;
      if (c == 0xED && b(1) > 0x9F) return 0;
      return 3;
    }
    if (c >= 0xF0 && c <= 0xF4) {
      if (!cont(1) || !cont(2) || !cont(3)) return 0;
      // After F0 a second byte below 90 is overlong, and after F4 one above 8F lies beyond
      // U+10FFFF; lead bytes C0, C1 and F5 and above never match.
      if (c == 0xF0 && b(1) < 0x90) return 0;
      if (c == 0xF4 && b(1) > 0x8F) return 0;
      return 4;
    }
    return 0;
  }

  bool read_string(std::string& out) {
    ++pos_;  // the opening quote
    while (true) {
      if (at_end()) return fail("EOF while parsing a string", pos_);
      const unsigned char c = static_cast<unsigned char>(peek());
      if (c == '"') {
        ++pos_;
        return true;
      }
      if (c < 0x20)
        return fail_here("control character (\\u0000-\\u001F) found while parsing a string");
      if (c == '\\') {
        ++pos_;
        if (at_end()) return fail("EOF while parsing a string", pos_);
        const char e = peek();
        ++pos_;
        switch (e) {
          case '"':
            out += '"';
            break;
          case '\\':
            out += '\\';
            break;
          case '/':
            out += '/';
            break;
          case 'b':
            out += '\b';
            break;
          case 'f':
            out += '\f';
            break;
          case 'n':
            out += '\n';
            break;
          case 'r':
            out += '\r';
            break;
          case 't':
            out += '\t';
            break;
          case 'u': {
            std::uint32_t cp;
            if (!read_hex4(cp)) return false;
            // A low surrogate with no high one before it is refused.
            if (cp >= 0xDC00 && cp <= 0xDFFF)
              return fail("lone leading surrogate in hex escape", pos_);
            if (cp >= 0xD800 && cp <= 0xDBFF) {
              if (pos_ + 1 >= text_.size() || text_[pos_] != '\\' || text_[pos_ + 1] != 'u')
                return fail("unexpected end of hex escape", pos_);
              pos_ += 2;
              std::uint32_t low;
              if (!read_hex4(low)) return false;
              if (low < 0xDC00 || low > 0xDFFF)
                return fail("lone leading surrogate in hex escape", pos_);
              cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
            }
            append_utf8(out, cp);
            break;
          }
          default:
            // Unknown escapes such as \x are refused, with the column of the escape letter.
            return fail("invalid escape", pos_);
        }
        continue;
      }
      if (c < 0x80) {
        out += static_cast<char>(c);
        ++pos_;
        continue;
      }
      const std::size_t n = utf8_length();
      if (n == 0) return fail_here("invalid unicode code point");
      out.append(text_.substr(pos_, n));
      pos_ += n;
    }
  }

  // depth is this array's own level, so with kMaxDepth 128 the 129th nested bracket fails.
  bool read_array(Value& out, std::size_t depth) {
    if (depth > kMaxDepth) return fail_here("recursion limit exceeded");
    ++pos_;
    Array items;
    skip_space();
    if (!at_end() && peek() == ']') {
      ++pos_;
      out = Value(std::move(items));
      return true;
    }
    while (true) {
      skip_space();
      Value item;
      // Each item is charged twice its size before it is read, covering the spare room push_back
      // may leave as the vector grows.
      if (!charge(2 * sizeof(Value)) || !read_value(item, depth)) return false;
      items.push_back(std::move(item));
      skip_space();
      if (at_end()) return fail("EOF while parsing a list", pos_);
      if (peek() == ',') {
        ++pos_;
        skip_space();
        // A comma must be followed by an item, so "[1,]" fails at the bracket.
        if (!at_end() && peek() == ']') return fail_here("trailing comma");
        continue;
      }
      if (peek() == ']') {
        ++pos_;
        out = Value(std::move(items));
        return true;
      }
      return fail_here("expected `,` or `]`");
    }
  }

  bool read_object(Value& out, std::size_t depth) {
    if (depth > kMaxDepth) return fail_here("recursion limit exceeded");
    ++pos_;
    Object members;
    skip_space();
    if (!at_end() && peek() == '}') {
      ++pos_;
      out = Value(std::move(members));
      return true;
    }
    while (true) {
      skip_space();
      if (at_end()) return fail("EOF while parsing an object", pos_);
      // A closing brace here can only follow a comma, since the empty object was handled above, so
      // it is reported as a trailing comma.
      if (peek() != '"')
        return fail_here(peek() == '}' ? "trailing comma" : "key must be a string");
      std::string key;
      // Charged per member: the stored value, the key's string object and four pointers for the
      // tree node's links.
      constexpr std::size_t kNode = sizeof(Value) + sizeof(std::string) + 4 * sizeof(void*);
      if (!read_string(key) || !charge_string(key) || !charge(kNode)) return false;
      skip_space();
      if (at_end()) return fail("EOF while parsing an object", pos_);
      if (peek() != ':') return fail_here("expected `:`");
      ++pos_;
      skip_space();
      Value value;
      if (!read_value(value, depth)) return false;
      // A repeated key replaces the earlier value, so the last one wins; its node was charged
      // again all the same.
      members.insert_or_assign(std::move(key), std::move(value));
      skip_space();
      if (at_end()) return fail("EOF while parsing an object", pos_);
      if (peek() == ',') {
        ++pos_;
        continue;
      }
      if (peek() == '}') {
        ++pos_;
        out = Value(std::move(members));
        return true;
      }
      return fail_here("expected `,` or `}`");
    }
  }
};

}  // namespace

// No budget in effect: the limit is the largest size_t.
Result<Value> parse(std::string_view text) {
  return Reader(text, std::numeric_limits<std::size_t>::max()).document();
}

Result<Value> parse(std::string_view text, std::size_t memory_limit) {
  return Reader(text, memory_limit).document();
}

}  // namespace framework::json
