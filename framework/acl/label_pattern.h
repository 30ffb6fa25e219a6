// A window or web-view label pattern: a glob matched against the whole label.
#pragma once

#include <string>
#include <string_view>

#include "framework/base/result.h"
#include "framework/url/glob.h"

namespace framework::acl {

class LabelPattern {
 public:
  [[nodiscard]] static Result<LabelPattern> parse(std::string_view text);

  bool matches(std::string_view label) const { return glob_.matches(label); }
  std::string_view text() const { return glob_.pattern(); }

  friend bool operator==(const LabelPattern& a, const LabelPattern& b) {
    return a.text() == b.text();
  }

 private:
  explicit LabelPattern(url::Glob glob) : glob_(std::move(glob)) {}
  url::Glob glob_;
};

}  // namespace framework::acl
