// The address pattern of a remote grant, in URL Pattern constructor-string syntax, compiled with
// empty query, fragment and path (or a path of "/") widened to "*".
#pragma once

#include <string>
#include <string_view>

#include "framework/core/result.h"

namespace framework::url {
class Url;
}

namespace framework::acl {

class RemoteUrlPattern {
 public:
  [[nodiscard]] static Result<RemoteUrlPattern> parse(std::string_view text);

  bool matches(const url::Url& page) const;
  const std::string& text() const { return text_; }

  friend bool operator==(const RemoteUrlPattern& a, const RemoteUrlPattern& b) {
    return a.text_ == b.text_;
  }

 private:
  explicit RemoteUrlPattern(std::string text) : text_(std::move(text)) {}
  std::string text_;
};

}  // namespace framework::acl
