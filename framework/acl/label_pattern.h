// A window or web-view label pattern: a glob matched against the whole label.
#pragma once

#include <string>
#include <string_view>

#include "framework/core/result.h"

namespace framework::acl {

class LabelPattern {
 public:
  [[nodiscard]] static Result<LabelPattern> parse(std::string_view text);

  bool matches(std::string_view label) const { return label == text_; }
  const std::string& text() const { return text_; }

  friend bool operator==(const LabelPattern& a, const LabelPattern& b) {
    return a.text_ == b.text_;
  }

 private:
  explicit LabelPattern(std::string text) : text_(std::move(text)) {}
  std::string text_;
};

}  // namespace framework::acl
