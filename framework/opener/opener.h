// The component that opens paths and URLs with the desktop's default handler.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "framework/base/result.h"
#include "framework/core/component.h"
#include "framework/url/glob.h"

namespace framework::core {
class Runtime;
}  // namespace framework::core

namespace framework::opener {

class Opener final : public core::Component {
 public:
  Opener();
  std::string_view name() const override { return "opener"; }
  bool starts_before_runtime() const override { return true; }
  // Reads the global scope "opener" of the access table.
  Status initialize(core::AppHandle& app) override;
  // The link-click script.
  std::string_view page_script() const override;
  // A link click the script took over and the access check refused still reaches the
  // window's navigation policy, as a request for a new window.
  void on_script_call_refused(const core::AppHandle& app,
                              const core::InvokeRequest& request) override;

  // No program is named and no shell is involved: the desktop picks the handler.
  Status open_url(std::string_view url) const;
  Status open_path(std::string_view path) const;

  // What the page command may open: the scope's deny list first, then its allow list.
  bool url_in_scope(std::string_view url) const;

 private:
  core::Runtime* runtime_ = nullptr;
  std::vector<url::Glob> allowed_urls_;
  std::vector<url::Glob> denied_urls_;
};

// A file: URI for an absolute path, percent-encoding what a URI path cannot hold.
std::string file_uri_for_path(std::string_view path);

}  // namespace framework::opener
