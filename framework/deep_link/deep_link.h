// The deep-link component: the configured schemes, and the link the program was started with.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "framework/core/component.h"
#include "framework/url/url.h"

namespace framework::deep_link {

// Emitted with a JSON array of the links' texts.
inline constexpr std::string_view kNewUrlEvent = "deep-link://new-url";

class DeepLink final : public core::Component {
 public:
  DeepLink();
  // With this launch's arguments given instead of the process's own (tests).
  explicit DeepLink(std::vector<std::string> args);

  std::string_view name() const override { return "deep-link"; }
  // Reads the schemes of the "deep-link" plugin entry and takes a link from the command line
  // when it is the only argument and has one of them.
  Status initialize(core::AppHandle& app) override;

  // The links this launch was started with, or nothing.
  const std::optional<std::vector<url::Url>>& current() const { return current_; }
  const std::vector<std::string>& schemes() const { return schemes_; }

 private:
  std::optional<std::vector<std::string>> args_;
  std::vector<std::string> schemes_;
  std::optional<std::vector<url::Url>> current_;
};

}  // namespace framework::deep_link
