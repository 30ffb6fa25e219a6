// A URL pattern: URL Pattern Standard, "url-pattern"
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "framework/base/result.h"
#include "framework/url/pattern/pattern_component.h"
#include "framework/url/pattern/pattern_init.h"

namespace framework::url {
class Url;
}

namespace framework::url::pattern {

struct PatternOptions {
  bool ignore_case = false;
};

// URL Pattern Standard, "dictdef-urlpatterncomponentresult"
struct ComponentResult {
  std::string input;
  GroupList groups;
};

// URL Pattern Standard, "dictdef-urlpatternresult" (without the echoed inputs)
struct MatchResult {
  ComponentResult protocol;
  ComponentResult username;
  ComponentResult password;
  ComponentResult hostname;
  ComponentResult port;
  ComponentResult pathname;
  ComponentResult search;
  ComponentResult hash;
};

class UrlPattern {
 public:
  // From a constructor string, optionally relative to `base_url`.
  [[nodiscard]] static Result<UrlPattern> create(std::string_view input,
                                                 std::optional<std::string_view> base_url,
                                                 PatternOptions options = {});
  // From a dictionary; absent components match anything.
  [[nodiscard]] static Result<UrlPattern> create(const PatternInit& init,
                                                 PatternOptions options = {});
  // URL Pattern Standard, "url-pattern-create", from an already split constructor
  // string or dictionary (`init`).
  [[nodiscard]] static Result<UrlPattern> create_from_init(const PatternInit& init,
                                                           PatternOptions options);

  std::string_view protocol() const { return protocol_.pattern_string(); }
  std::string_view username() const { return username_.pattern_string(); }
  std::string_view password() const { return password_.pattern_string(); }
  std::string_view hostname() const { return hostname_.pattern_string(); }
  std::string_view port() const { return port_.pattern_string(); }
  std::string_view pathname() const { return pathname_.pattern_string(); }
  std::string_view search() const { return search_.pattern_string(); }
  std::string_view hash() const { return hash_.pattern_string(); }
  bool has_regexp_groups() const;

  // The hot path: allocates nothing (see Regexp::matches), safe from any thread.
  [[nodiscard]] bool test(const Url& url) const;
  // A text address that does not parse matches nothing.
  [[nodiscard]] bool test(std::string_view input,
                          std::optional<std::string_view> base_url = std::nullopt) const;
  // A dictionary input whose components do not canonicalise matches nothing; a base URL string
  // beside a dictionary is an error.
  [[nodiscard]] Result<bool> test(const PatternInit& input,
                                  std::optional<std::string_view> base_url = std::nullopt) const;

  [[nodiscard]] std::optional<MatchResult> exec(const Url& url) const;
  [[nodiscard]] std::optional<MatchResult> exec(
      std::string_view input, std::optional<std::string_view> base_url = std::nullopt) const;
  [[nodiscard]] Result<std::optional<MatchResult>> exec(
      const PatternInit& input, std::optional<std::string_view> base_url = std::nullopt) const;

 private:
  struct Inputs {
    std::string_view protocol, username, password, hostname, port, pathname, search, hash;
  };
  std::optional<MatchResult> exec_inputs(const Inputs& in) const;
  static Inputs url_inputs(const Url& url, char (&port_buffer)[8]);

  Component protocol_, username_, password_, hostname_, port_, pathname_, search_, hash_;
};

}  // namespace framework::url::pattern
