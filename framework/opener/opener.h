// The component that opens paths and URLs with the desktop's default handler.
#pragma once

#include <string>
#include <string_view>

#include "framework/base/result.h"
#include "framework/core/component.h"

namespace framework {

class Runtime;

class Opener final : public Component {
 public:
  std::string_view name() const override { return "opener"; }
  Status initialize(AppHandle& app) override;

  // No program is named and no shell is involved: the desktop picks the handler.
  Status open_url(std::string_view url) const;
  Status open_path(std::string_view path) const;

 private:
  Runtime* runtime_ = nullptr;
};

// A file: URI for an absolute path, percent-encoding what a URI path cannot hold.
std::string file_uri_for_path(std::string_view path);

}  // namespace framework
