// The address pattern of a remote grant: a URL Pattern constructor string, compiled with empty
// query, fragment and path (or a path of "/") widened to "*".
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "framework/base/result.h"
#include "framework/url/pattern/url_pattern.h"

namespace framework::url {
class Url;
}

namespace framework::acl {

// Parses an absolute constructor string and widens it so that a grant covers a whole site
// section: a query or fragment the string leaves absent or empty becomes "*", and so does a
// path that is absent, empty or exactly "/".
[[nodiscard]] Result<url::pattern::UrlPattern> compile_remote_pattern(
    std::string_view constructor_string);

class RemoteUrlPattern {
 public:
  [[nodiscard]] static Result<RemoteUrlPattern> parse(std::string_view text);

  bool matches(const url::Url& page) const { return compiled_.test(page); }
  const std::string& text() const { return text_; }

  // Compiled from the same text, so the text decides.
  friend bool operator==(const RemoteUrlPattern& a, const RemoteUrlPattern& b) {
    return a.text_ == b.text_;
  }

 private:
  RemoteUrlPattern(std::string&& text, url::pattern::UrlPattern&& compiled)
      : text_(std::move(text)), compiled_(std::move(compiled)) {}
  std::string text_;
  url::pattern::UrlPattern compiled_;
};

}  // namespace framework::acl
