// The basic URL parser: URL Standard, "concept-basic-url-parser"
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "framework/url/url.h"

namespace framework::url {

// URL Standard, "scheme-start-state" and the states after it.
enum class State : std::uint8_t {
  scheme_start,
  scheme,
  no_scheme,
  special_relative_or_authority,
  path_or_authority,
  relative,
  relative_slash,
  special_authority_slashes,
  special_authority_ignore_slashes,
  authority,
  host,
  hostname,
  port,
  file,
  file_slash,
  file_host,
  path_start,
  path,
  opaque_path,
  query,
  fragment,
};

class Parser {
 public:
  // Parses `input` against `base` (may be null) into a fresh `url`.
  [[nodiscard]] static std::optional<ParseError> parse(std::string_view input, const Url* base,
                                                       Url& url);

  // A URL record with only a scheme (possibly empty), no host and an empty path: the dummy
  // URL that state-override parsing starts from.
  static Url dummy(std::string_view scheme);
  // Sets an empty opaque path, an empty query or an empty fragment on a dummy URL.
  static void set_opaque_path(Url& url);
  static void set_empty_query(Url& url);
  static void set_empty_fragment(Url& url);

  // Runs the parser with `state` as the state override on `url`.
  [[nodiscard]] static std::optional<ParseError> parse_with_override(std::string_view input,
                                                                     Url& url, State state);

 private:
  Parser(std::string_view input, const Url* base, Url& url, bool has_override, State override)
      : in_(input), base_(base), url_(url), has_override_(has_override), override_(override) {}

  std::optional<ParseError> run(State state);
  void finish();

  void copy_base(std::uint32_t end);
  void append_base_query();
  bool continue_after_base_path(int c, std::size_t& p, State& state);
  std::uint32_t base_authority_end() const;
  void begin_path() { url_.path_start_ = static_cast<std::uint32_t>(url_.href_.size()); }
  void begin_query();
  void begin_fragment();
  void shorten_path();
  bool is_file() const;

  std::string_view in_;
  const Url* base_;
  Url& url_;
  bool has_override_;
  State override_;
};

}  // namespace framework::url
