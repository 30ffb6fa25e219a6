#include "framework/url/pattern/ecmascript_regexp.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <map>
#include <optional>
#include <vector>

#include "framework/url/pattern/code_points.h"

namespace framework::url::pattern {
namespace {

// ECMAScript's WhiteSpace and LineTerminator, which \s covers; PCRE2 without UCP knows ASCII only.
constexpr std::string_view kWhiteSpaceItems =
    "\\x{9}-\\x{d}\\x{20}\\x{a0}\\x{1680}\\x{2000}-\\x{200a}\\x{2028}\\x{2029}\\x{202f}"
    "\\x{205f}\\x{3000}\\x{feff}";
constexpr std::string_view kLineTerminators = "\\x{a}\\x{d}\\x{2028}\\x{2029}";
constexpr std::string_view kAnyCodePoint = "[\\x{0}-\\x{10ffff}]";
// With "i" and Unicode mode, \w also covers the two characters that fold onto "s" and "k".
constexpr std::string_view kCaselessWordExtra = "\\x{17f}\\x{212a}";

std::string hex_literal(char32_t cp) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "\\x{%x}", static_cast<unsigned>(cp));
  return buffer;
}

bool is_ascii_alnum(char32_t cp) {
  return (cp >= U'0' && cp <= U'9') || (cp >= U'a' && cp <= U'z') || (cp >= U'A' && cp <= U'Z');
}

std::string literal(char32_t cp) {
  if (is_ascii_alnum(cp)) return std::string(1, static_cast<char>(cp));
  return hex_literal(cp);
}

bool is_syntax_character(char32_t cp) {
  return std::u32string_view(U"^$\\.*+?()[]{}|").find(cp) != std::u32string_view::npos;
}

int hex_value(char32_t cp) {
  if (cp >= U'0' && cp <= U'9') return static_cast<int>(cp - U'0');
  if (cp >= U'a' && cp <= U'f') return static_cast<int>(cp - U'a' + 10);
  if (cp >= U'A' && cp <= U'F') return static_cast<int>(cp - U'A' + 10);
  return -1;
}

// One operand of a class: either single code points and ranges that fit a PCRE2 class ("items"),
// or a whole expression that matches one code point or one of some strings.
struct ClassOperand {
  std::string items;
  std::string expression;
  bool has_strings = false;        // matches a string longer or shorter than one code point
  std::optional<char32_t> single;  // set when the operand is one plain character
};

class Translator {
 public:
  Translator(std::string_view source, bool ignore_case) : src_(source) {
    flags_.ignore_case = ignore_case;
  }

  Result<TranslatedRegexp> run() {
    if (!count_groups()) return fail();
    if (!disjunction()) return fail();
    if (pos_ < src_.size()) {
      error_ = peek() == U')' ? "unmatched \")\"" : "unexpected character";
      return fail();
    }
    return TranslatedRegexp{std::move(out_), capture_count_, std::move(empty_checks_)};
  }

 private:
  struct Flags {
    bool ignore_case = false;
    bool multiline = false;
    bool dot_all = false;
  };

  // Groups and classes are read by recursion, so nesting is bounded before the stack is; the
  // engine refuses more than 250 nested parentheses too.
  static constexpr int kMaxNesting = 250;
  struct Nesting {
    explicit Nesting(int& depth) : depth_(++depth) {}
    ~Nesting() { --depth_; }
    Nesting(const Nesting&) = delete;
    Nesting& operator=(const Nesting&) = delete;
    int& depth_;
  };

  // --- input ---
  bool at_end() const { return pos_ >= src_.size(); }
  char32_t peek(std::size_t ahead = 0) const {
    std::size_t p = pos_;
    for (std::size_t i = 0; i < ahead && p < src_.size(); ++i)
      p += decode_code_point(src_, p).length;
    if (p >= src_.size()) return 0xFFFFFFFF;
    return decode_code_point(src_, p).value;
  }
  char32_t take() {
    const DecodedCodePoint cp = decode_code_point(src_, pos_);
    pos_ += cp.length;
    return cp.value;
  }
  bool eat(char32_t c) {
    if (at_end() || peek() != c) return false;
    take();
    return true;
  }
  bool set_error(const char* text) {
    error_ = text;
    return false;
  }
  Result<TranslatedRegexp> fail() { return make_error("invalid regular expression: " + error_); }

  // Group numbers and names first, since a reference may come before its group.
  bool count_groups() {
    int class_depth = 0;
    for (std::size_t p = 0; p < src_.size(); ++p) {
      const char c = src_[p];
      if (c == '\\') {
        ++p;
      } else if (c == '[') {
        ++class_depth;
      } else if (c == ']' && class_depth > 0) {
        --class_depth;
      } else if (c == '(' && class_depth == 0) {
        if (p + 1 < src_.size() && src_[p + 1] == '?') {
          if (p + 2 < src_.size() && src_[p + 2] == '<' && p + 3 < src_.size() &&
              src_[p + 3] != '=' && src_[p + 3] != '!') {
            ++group_count_;
            const std::size_t end = src_.find('>', p + 3);
            if (end == std::string_view::npos) return set_error("unterminated group name");
            const std::string name(src_.substr(p + 3, end - p - 3));
            if (!valid_group_name(name)) return set_error("invalid group name");
            if (!names_.emplace(name, group_count_).second) {
              return set_error("duplicate group name");
            }
          }
        } else {
          ++group_count_;
        }
      }
    }
    return true;
  }

  static bool valid_group_name(std::string_view name) {
    if (name.empty()) return false;
    for (std::size_t i = 0; i < name.size();) {
      const DecodedCodePoint cp = decode_code_point(name, i);
      if (!is_valid_name_code_point(cp.value, i == 0)) return false;
      i += cp.length;
    }
    return true;
  }

  // --- disjunctions and terms ---
  bool disjunction() {
    if (!alternative()) return false;
    while (eat(U'|')) {
      out_ += '|';
      if (!alternative()) return false;
    }
    return true;
  }

  bool alternative() {
    while (!at_end() && peek() != U'|' && peek() != U')') {
      if (!term()) return false;
    }
    return true;
  }

  bool term() {
    const char32_t c = peek();
    bool quantifiable = true;
    const std::size_t atom_start = out_.size();
    const std::uint32_t captures_before = capture_count_;
    switch (c) {
      case U'^':
        take();
        out_ += flags_.multiline ? "(?:^|(?<=[" + std::string(kLineTerminators) + "]))" : "^";
        quantifiable = false;
        break;
      case U'$':
        take();
        out_ += flags_.multiline ? "(?:\\z|(?=[" + std::string(kLineTerminators) + "]))" : "\\z";
        quantifiable = false;
        break;
      case U'(':
        if (!group(quantifiable)) return false;
        break;
      case U'[': {
        take();
        ClassOperand set;
        if (!class_contents(set)) return false;
        out_ += operand_expression(set);
        break;
      }
      case U'.':
        take();
        out_ += flags_.dot_all ? std::string(kAnyCodePoint)
                               : "[^" + std::string(kLineTerminators) + "]";
        break;
      case U'\\':
        if (!atom_escape(quantifiable)) return false;
        break;
      case U'*':
      case U'+':
      case U'?':
      case U'{':
        return set_error("nothing to repeat");
      case U']':
      case U'}':
        return set_error("lone bracket");
      default:
        out_ += literal(take());
        break;
    }
    return quantifier(quantifiable, atom_start, captures_before, c == U'(');
  }

  bool quantifier(bool quantifiable, std::size_t atom_start, std::uint32_t captures_before,
                  bool atom_is_group) {
    if (at_end()) return true;
    const char32_t c = peek();
    std::string text;
    std::optional<std::uint64_t> min;
    std::optional<std::uint64_t> max;
    if (c == U'*' || c == U'+' || c == U'?') {
      take();
      text = static_cast<char>(c);
      min = c == U'+' ? 1 : 0;
      if (c == U'?') max = 1;
    } else if (c == U'{') {
      take();
      text = "{";
      min = digits(text);
      if (!min) return set_error("incomplete quantifier");
      max = min;
      if (eat(U',')) {
        text += ',';
        max = at_end() || peek() == U'}' ? std::nullopt : digits(text);
        if (!at_end() && peek() != U'}' && !max) return set_error("incomplete quantifier");
      }
      if (!eat(U'}')) return set_error("incomplete quantifier");
      if (max && *max < *min) return set_error("numbers out of order in quantifier");
      text += '}';
    } else {
      return true;
    }
    if (!quantifiable) return set_error("nothing to repeat");
    // An optional group whose one iteration matched empty counts, in ECMAScript, as not having
    // taken part, so its captures stay unset; PCRE2 keeps the empty iteration. Wrap the atom in
    // a group of our own whose span tells the matcher to unset them afterwards.
    if (atom_is_group && *min == 0 && max == 1 && capture_count_ > captures_before) {
      const std::string span = "e" + std::to_string(empty_checks_.size());
      out_.insert(atom_start, "(?<" + span + ">");
      out_ += ')';
      empty_checks_.push_back({span, captures_before + 1, capture_count_});
    }
    out_ += text;
    if (eat(U'?')) out_ += '?';
    return true;
  }

  std::optional<std::uint64_t> digits(std::string& text) {
    std::uint64_t value = 0;
    bool any = false;
    while (!at_end() && peek() >= U'0' && peek() <= U'9') {
      const char32_t d = take();
      value = std::min<std::uint64_t>(value * 10 + (d - U'0'), UINT32_MAX);
      text += static_cast<char>(d);
      any = true;
    }
    if (!any) return std::nullopt;
    return value;
  }

  // Captures go by name in the output, so groups we add for our own use renumber nothing.
  static std::string capture_name(std::uint32_t index) { return "c" + std::to_string(index); }
  void open_capture() { out_ += "(?<" + capture_name(++capture_count_) + ">"; }

  bool group(bool& quantifiable) {
    take();  // (
    Nesting nesting(depth_);
    if (depth_ > kMaxNesting) return set_error("parentheses are too deeply nested");
    const Flags saved = flags_;
    if (!eat(U'?')) {
      open_capture();
    } else if (eat(U':')) {
      out_ += "(?:";
    } else if (peek() == U'=' || peek() == U'!') {
      out_ += "(?";
      out_ += static_cast<char>(take());
      quantifiable = false;
    } else if (peek() == U'<' && (peek(1) == U'=' || peek(1) == U'!')) {
      take();
      out_ += "(?<";
      out_ += static_cast<char>(take());
      quantifiable = false;
    } else if (eat(U'<')) {
      while (!at_end() && peek() != U'>') take();  // the name was checked when counting
      if (!eat(U'>')) return set_error("unterminated group name");
      open_capture();
    } else if (!modifiers()) {
      return false;
    }
    if (!disjunction()) return false;
    if (!eat(U')')) return set_error("unterminated group");
    out_ += ')';
    flags_ = saved;
    return true;
  }

  // (?ims-ims: ... ): only "i" needs PCRE2's help; "m" and "s" change how we write ^ $ and ".".
  bool modifiers() {
    std::string add;
    std::string remove;
    std::string* target = &add;
    for (;;) {
      if (at_end()) return set_error("invalid group");
      const char32_t c = take();
      if (c == U':') break;
      if (c == U'-' && target == &add) {
        target = &remove;
        continue;
      }
      if (c != U'i' && c != U'm' && c != U's') return set_error("invalid group");
      const char flag = static_cast<char>(c);
      if (add.find(flag) != std::string::npos || remove.find(flag) != std::string::npos) {
        return set_error("repeated flag in a modifier group");
      }
      *target += flag;
    }
    if (target == &remove && add.empty() && remove.empty()) {
      return set_error("empty modifier group");
    }
    const auto apply = [&](const std::string& flags, bool on) {
      for (char f : flags) {
        if (f == 'i') flags_.ignore_case = on;
        if (f == 'm') flags_.multiline = on;
        if (f == 's') flags_.dot_all = on;
      }
    };
    apply(add, true);
    apply(remove, false);
    out_ += "(?";
    if (add.find('i') != std::string::npos) out_ += 'i';
    if (remove.find('i') != std::string::npos) out_ += "-i";
    out_ += ':';
    return true;
  }

  // --- escapes ---
  bool atom_escape(bool& quantifiable) {
    take();  // backslash
    if (at_end()) return set_error("\\ at end of pattern");
    const char32_t c = peek();
    if (c == U'b' || c == U'B') {
      take();
      out_ += c == U'b' ? "\\b" : "\\B";
      quantifiable = false;
      return true;
    }
    if (c >= U'1' && c <= U'9') {
      std::string ignored;
      const std::optional<std::uint64_t> n = digits(ignored);
      if (!n || *n > group_count_) return set_error("invalid escape");
      out_ += "\\k<" + capture_name(static_cast<std::uint32_t>(*n)) + ">";
      return true;
    }
    if (c == U'k') {
      take();
      if (!eat(U'<')) return set_error("invalid named reference");
      const std::size_t start = pos_;
      while (!at_end() && peek() != U'>') take();
      const std::string name(src_.substr(start, pos_ - start));
      if (!eat(U'>')) return set_error("invalid named reference");
      const auto found = names_.find(name);
      if (found == names_.end()) return set_error("invalid named capture referenced");
      out_ += "\\k<" + capture_name(static_cast<std::uint32_t>(found->second)) + ">";
      return true;
    }
    ClassOperand escape;
    if (class_escape(escape)) {
      out_ += operand_expression(escape);
      return true;
    }
    if (!error_.empty()) return false;
    const std::optional<char32_t> cp = character_escape(false);
    if (!cp) return false;
    out_ += *cp >= 0xD800 && *cp <= 0xDFFF ? "(?!)" : literal(*cp);
    return true;
  }

  // \d \D \s \S \w \W \p{..} \P{..}; the backslash is already taken. Leaves error_ empty and
  // returns false when the escape is none of these.
  bool class_escape(ClassOperand& operand) {
    const char32_t c = peek();
    const std::string word = flags_.ignore_case ? "\\w" + std::string(kCaselessWordExtra) : "\\w";
    switch (c) {
      case U'd':
        take();
        operand.items = "\\d";
        return true;
      case U'D':
        take();
        operand.items = "\\D";
        return true;
      case U's':
        take();
        operand.items = kWhiteSpaceItems;
        return true;
      case U'S':
        take();
        operand.expression = "[^" + std::string(kWhiteSpaceItems) + "]";
        return true;
      case U'w':
        take();
        operand.items = word;
        return true;
      case U'W':
        take();
        if (flags_.ignore_case) {
          operand.expression = "[^" + word + "]";
        } else {
          operand.items = "\\W";
        }
        return true;
      case U'p':
      case U'P': {
        take();
        if (!eat(U'{')) return set_error("invalid property name");
        const std::size_t start = pos_;
        while (!at_end() && peek() != U'}') {
          const char32_t p = take();
          if (!is_ascii_alnum(p) && p != U'_' && p != U'=') {
            return set_error("invalid property name");
          }
        }
        std::string name(src_.substr(start, pos_ - start));
        if (!eat(U'}') || name.empty()) return set_error("invalid property name");
        const std::size_t equals = name.find('=');
        if (equals != std::string::npos) {
          const std::string key = name.substr(0, equals);
          const std::string value = name.substr(equals + 1);
          if (key == "General_Category" || key == "gc") {
            name = value;
          } else if (key == "Script" || key == "sc") {
            name = "sc:" + value;
          } else if (key == "Script_Extensions" || key == "scx") {
            name = "scx:" + value;
          } else {
            return set_error("invalid property name");
          }
        }
        operand.items = std::string(c == U'p' ? "\\p{" : "\\P{") + name + "}";
        return true;
      }
      default:
        return false;
    }
  }

  // CharacterEscape, with the backslash already taken. In a class, \b is a backspace and the
  // reserved punctuators may be escaped too.
  std::optional<char32_t> character_escape(bool in_class) {
    const char32_t c = take();
    switch (c) {
      case U'f':
        return U'\f';
      case U'n':
        return U'\n';
      case U'r':
        return U'\r';
      case U't':
        return U'\t';
      case U'v':
        return U'\v';
      case U'c': {
        const char32_t letter = at_end() ? 0 : peek();
        if (!((letter >= U'a' && letter <= U'z') || (letter >= U'A' && letter <= U'Z'))) {
          set_error("invalid unicode escape");
          return std::nullopt;
        }
        take();
        return letter % 32;
      }
      case U'0':
        if (!at_end() && peek() >= U'0' && peek() <= U'9') {
          set_error("invalid decimal escape");
          return std::nullopt;
        }
        return U'\0';
      case U'x': {
        const int high = at_end() ? -1 : hex_value(peek());
        const int low = hex_value(peek(1));
        if (high < 0 || low < 0) {
          set_error("invalid escape");
          return std::nullopt;
        }
        take();
        take();
        return static_cast<char32_t>(high * 16 + low);
      }
      case U'u':
        return unicode_escape();
      default:
        break;
    }
    if (is_syntax_character(c) || c == U'/') return c;
    if (in_class && (c == U'b')) return U'\b';
    if (in_class && std::u32string_view(U"&-!#%,:;<=>@`~").find(c) != std::u32string_view::npos) {
      return c;
    }
    set_error("invalid escape");
    return std::nullopt;
  }

  std::optional<char32_t> unicode_escape() {
    if (eat(U'{')) {
      std::uint32_t value = 0;
      bool any = false;
      while (!at_end() && hex_value(peek()) >= 0) {
        value = value * 16 + static_cast<std::uint32_t>(hex_value(take()));
        if (value > 0x10FFFF) break;
        any = true;
      }
      if (!any || value > 0x10FFFF || !eat(U'}')) {
        set_error("invalid unicode escape");
        return std::nullopt;
      }
      return value;
    }
    const std::optional<char32_t> first = four_hex();
    if (!first) return std::nullopt;
    if (*first >= 0xD800 && *first <= 0xDBFF && peek() == U'\\' && peek(1) == U'u') {
      const std::size_t saved = pos_;
      take();
      take();
      const std::optional<char32_t> second = four_hex();
      if (second && *second >= 0xDC00 && *second <= 0xDFFF) {
        return 0x10000 + ((*first - 0xD800) << 10) + (*second - 0xDC00);
      }
      pos_ = saved;
      error_.clear();
    }
    return first;
  }

  std::optional<char32_t> four_hex() {
    char32_t value = 0;
    for (int i = 0; i < 4; ++i) {
      const int digit = at_end() ? -1 : hex_value(peek());
      if (digit < 0) {
        set_error("invalid unicode escape");
        return std::nullopt;
      }
      take();
      value = value * 16 + static_cast<char32_t>(digit);
    }
    return value;
  }

  // --- classes (the "v" flag's set notation) ---

  // Parses after "[" up to and including "]", and writes the class as one expression.
  bool class_contents(ClassOperand& result) {
    Nesting nesting(depth_);
    if (depth_ > kMaxNesting) return set_error("character classes are too deeply nested");
    const bool negated = eat(U'^');
    std::vector<ClassOperand> operands;
    enum class Kind { union_, intersection, subtraction } kind = Kind::union_;
    if (eat(U']')) return finish_union(operands, negated, result);
    for (;;) {
      if (at_end()) return set_error("missing terminating ] for character class");
      if (eat(U']')) break;
      const bool is_and = peek() == U'&' && peek(1) == U'&';
      const bool is_sub = peek() == U'-' && peek(1) == U'-';
      if (is_and || is_sub) {
        const Kind wanted = is_and ? Kind::intersection : Kind::subtraction;
        if (operands.size() != 1 && kind != wanted) return set_error("invalid set operation");
        if (operands.size() == 1 && kind == Kind::union_) kind = wanted;
        if (kind != wanted) return set_error("invalid set operation");
        take();
        take();
        if (is_and && peek() == U'&') return set_error("invalid set operation");
        ClassOperand next;
        if (!class_operand(next)) return false;
        operands.push_back(std::move(next));
        continue;
      }
      if (kind != Kind::union_) return set_error("invalid set operation");
      ClassOperand operand;
      if (!class_operand(operand)) return false;
      // A range: two plain characters around a single "-".
      if (operand.single && peek() == U'-' && peek(1) != U'-') {
        take();
        ClassOperand upper;
        if (!class_operand(upper)) return false;
        if (!upper.single) return set_error("invalid character class range");
        if (*upper.single < *operand.single) {
          return set_error("range out of order in character class");
        }
        operand.items = range_items(*operand.single, *upper.single);
        operand.single.reset();
      }
      operands.push_back(std::move(operand));
    }
    if (kind == Kind::union_) return finish_union(operands, negated, result);
    if (operands.size() < 2) return set_error("invalid set operation");
    std::string expression = "(?:";
    for (std::size_t i = 0; i + 1 < operands.size(); ++i) {
      const std::string operand =
          operand_expression(operands[kind == Kind::intersection ? i : i + 1]);
      expression += (kind == Kind::intersection ? "(?=" : "(?!") + operand + ")";
    }
    expression +=
        operand_expression(operands[kind == Kind::intersection ? operands.size() - 1 : 0]);
    expression += ")";
    bool strings = false;
    for (const ClassOperand& o : operands) strings = strings || o.has_strings;
    if (negated) {
      if (strings) return set_error("negated character class may contain strings");
      result.expression = "(?:(?!" + expression + ")" + std::string(kAnyCodePoint) + ")";
    } else {
      result.expression = expression;
      result.has_strings = strings;
    }
    return true;
  }

  // PCRE2 in UTF mode has no surrogates, so a range keeps only its parts outside them.
  static std::string range_items(char32_t low, char32_t high) {
    std::string items;
    if (low < 0xD800)
      items += hex_literal(low) + "-" + hex_literal(std::min<char32_t>(high, 0xD7FF));
    if (high > 0xDFFF) {
      items += hex_literal(std::max<char32_t>(low, 0xE000)) + "-" + hex_literal(high);
    }
    return items;
  }

  static std::string operand_expression(const ClassOperand& o) {
    if (!o.expression.empty()) {
      if (o.items.empty()) return o.expression;
      return "(?:[" + o.items + "]|" + o.expression + ")";
    }
    if (o.items.empty()) return "(?!)";
    return "[" + o.items + "]";
  }

  bool finish_union(std::vector<ClassOperand>& operands, bool negated, ClassOperand& result) {
    std::string items;
    // Operands with strings go first so that the longest alternative wins, as the "v" flag asks.
    std::vector<std::string> with_strings;
    std::vector<std::string> expressions;
    for (ClassOperand& o : operands) {
      items += o.items;
      if (o.expression.empty()) continue;
      (o.has_strings ? with_strings : expressions).push_back(o.expression);
    }
    if (negated && !with_strings.empty()) {
      return set_error("negated character class may contain strings");
    }
    expressions.insert(expressions.begin(), with_strings.begin(), with_strings.end());
    if (expressions.empty()) {
      if (items.empty()) {
        result.expression = negated ? std::string(kAnyCodePoint) : "(?!)";
      } else {
        if (negated) {
          result.expression = "[^" + items + "]";
        } else {
          result.items = items;
        }
      }
      return true;
    }
    std::string alternation;
    for (const std::string& e : expressions) {
      if (!alternation.empty()) alternation += '|';
      alternation += e;
    }
    if (!items.empty()) alternation += "|[" + items + "]";
    if (negated) {
      result.expression = "(?:(?!" + alternation + ")" + std::string(kAnyCodePoint) + ")";
    } else {
      result.expression = "(?:" + alternation + ")";
      result.has_strings = !with_strings.empty();
    }
    return true;
  }

  // ClassSetOperand or the first character of a range.
  bool class_operand(ClassOperand& operand) {
    if (at_end()) return set_error("missing terminating ] for character class");
    const char32_t c = peek();
    if (c == U'[') {
      take();
      return class_contents(operand);
    }
    if (c == U'\\') {
      take();
      if (at_end()) return set_error("\\ at end of pattern");
      if (peek() == U'q') {
        take();
        return class_strings(operand);
      }
      if (class_escape(operand)) return true;
      if (!error_.empty()) return false;
      const std::optional<char32_t> cp = character_escape(true);
      if (!cp) return false;
      set_single(operand, *cp);
      return true;
    }
    if (std::u32string_view(U"()[]{}/-|").find(c) != std::u32string_view::npos) {
      return set_error("invalid character in character class");
    }
    if (peek(1) == c &&
        std::u32string_view(U"&!#$%*+,.:;<=>?@^`~").find(c) != std::u32string_view::npos) {
      return set_error("invalid set operation in character class");
    }
    set_single(operand, take());
    return true;
  }

  static void set_single(ClassOperand& operand, char32_t cp) {
    operand.single = cp;
    if (cp >= 0xD800 && cp <= 0xDFFF) return;  // a lone surrogate matches nothing in UTF-8
    operand.items = hex_literal(cp);
  }

  // \q{abc|d|}: after "\q".
  bool class_strings(ClassOperand& operand) {
    if (!eat(U'{')) return set_error("invalid escape");
    std::vector<std::string> alternatives;
    std::string current;
    std::size_t length = 0;
    std::string singles;
    const auto close_alternative = [&]() {
      if (length == 1) {
        singles += current;
      } else {
        alternatives.push_back(current);
        operand.has_strings = true;
      }
      current.clear();
      length = 0;
    };
    for (;;) {
      if (at_end()) return set_error("unterminated class string disjunction");
      const char32_t c = peek();
      if (c == U'}') {
        take();
        close_alternative();
        break;
      }
      if (c == U'|') {
        take();
        close_alternative();
        continue;
      }
      char32_t cp;
      if (c == U'\\') {
        take();
        if (at_end()) return set_error("\\ at end of pattern");
        const std::optional<char32_t> escaped = character_escape(true);
        if (!escaped) return false;
        cp = *escaped;
      } else {
        if (std::u32string_view(U"()[]{}/-|").find(c) != std::u32string_view::npos) {
          return set_error("invalid character in class string");
        }
        cp = take();
      }
      current += literal(cp);
      ++length;
    }
    std::stable_sort(
        alternatives.begin(), alternatives.end(),
        [](const std::string& a, const std::string& b) { return a.size() > b.size(); });
    std::string expression;
    for (const std::string& a : alternatives) {
      if (!expression.empty()) expression += '|';
      expression += a.empty() ? "(?:)" : a;
    }
    if (!singles.empty()) {
      if (!expression.empty()) expression += '|';
      expression += "[" + singles + "]";
    }
    operand.expression = expression.empty() ? "(?!)" : "(?:" + expression + ")";
    return true;
  }

  std::string_view src_;
  std::size_t pos_ = 0;
  std::string out_;
  Flags flags_;
  std::uint64_t group_count_ = 0;
  std::uint32_t capture_count_ = 0;
  std::vector<EmptyIterationCheck> empty_checks_;
  std::map<std::string, std::uint64_t, std::less<>> names_;
  std::string error_;
  int depth_ = 0;
};

}  // namespace

Result<TranslatedRegexp> translate_ecmascript_regexp(std::string_view source, bool ignore_case) {
  return Translator(source, ignore_case).run();
}

}  // namespace framework::url::pattern
