#include "framework/opener/opener.h"

#include <algorithm>

#include "framework/core/app.h"
#include "framework/core/command_args.h"
#include "framework/opener/link_click_script.h"

namespace framework::opener {
namespace {

// The "url" of each {"url": pattern} object of a scope list.
std::vector<url::Glob> url_globs(const std::vector<json::Value>& values) {
  std::vector<url::Glob> out;
  for (const json::Value& value : values) {
    const json::Value* pattern = value.find("url");
    if (!pattern || !pattern->if_string()) continue;
    if (auto glob = url::Glob::compile(*pattern->if_string()))
      out.push_back(std::move(glob).value());
  }
  return out;
}

}  // namespace

Opener::Opener() {
  add_command("open_url", [this](const core::AppHandle&, core::InvokeRequest& request) {
    auto url = core::command_arg(request, "url", core::read_string);
    if (!url) return request.reject(url.error());
    if (!url_in_scope(*url)) return request.reject("Not allowed to open url " + *url);
    request.answer(open_url(*url));
  });
  add_command("reveal_item_in_dir", [this](const core::AppHandle&, core::InvokeRequest& request) {
    auto path = core::command_arg(request, "path", core::read_string);
    if (!path) return request.reject(path.error());
    if (path->empty() || path->front() != '/') return request.reject("the path must be absolute");
    // The desktop's file manager is shown the folder that holds the item.
    std::string folder = path->substr(0, std::max<std::size_t>(path->find_last_of('/'), 1));
    request.answer(open_path(folder));
  });
}

Status Opener::initialize(core::AppHandle& app) {
  runtime_ = &app.runtime();
  const auto& scopes = app.context().access_authority.global_scopes();
  if (auto it = scopes.find(name()); it != scopes.end()) {
    allowed_urls_ = url_globs(it->second.allow);
    denied_urls_ = url_globs(it->second.deny);
  }
  return {};
}

std::string_view Opener::page_script() const {
  return kLinkClickScript;
}

void Opener::on_script_call_refused(const core::AppHandle& app,
                                    const core::InvokeRequest& request) {
  if (request.command != "open_url") return;
  const json::Value* address = request.args.find("url");
  if (!address || !address->if_string()) return;
  Result<url::Url> target = url::parse(*address->if_string());
  if (!target) return;
  if (auto window = app.get_webview_window(request.window_label)) {
    (void)window->request_new_window(*target);
  }
}

bool Opener::url_in_scope(std::string_view url) const {
  const auto matches = [url](const url::Glob& glob) { return glob.matches(url); };
  if (std::any_of(denied_urls_.begin(), denied_urls_.end(), matches)) return false;
  return std::any_of(allowed_urls_.begin(), allowed_urls_.end(), matches);
}

Status Opener::open_url(std::string_view url) const {
  return runtime_->open_with_default_handler(url);
}

Status Opener::open_path(std::string_view path) const {
  return runtime_->open_with_default_handler(file_uri_for_path(path));
}

std::string file_uri_for_path(std::string_view path) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string uri = "file://";
  for (unsigned char c : path) {
    bool keep = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                c == '/' || c == '-' || c == '_' || c == '.' || c == '~';
    if (keep) {
      uri += static_cast<char>(c);
    } else {
      uri += '%';
      uri += kHex[c >> 4];
      uri += kHex[c & 0xF];
    }
  }
  return uri;
}

}  // namespace framework::opener
