#include "src/deep_links.h"

#include <array>
#include <string>
#include <string_view>
#include <utility>

#include "framework/json/reader.h"
#include "src/app_state.h"
#include "src/app_url.h"
#include "src/main_window.h"
#include "src/window_operations.h"

namespace brm {

namespace {

// Compared whole and byte for byte.
constexpr std::array<std::string_view, 3> kInspectorPaths{"/debug", "/support", "/devtools"};

}  // namespace

void handle_deep_link(const framework::core::AppHandle& app,
                      std::vector<framework::url::Url> links) {
  if (links.empty()) return;
  const framework::url::Url& link = links.front();
  const std::string_view path = link.path();
  for (std::string_view inspector : kInspectorPaths) {
    if (path == inspector) {
      toggle_main_devtools(app);
      bring_main_window_forward(app);
      return;
    }
  }

  std::string query, fragment;
  if (auto q = link.query()) query.append("?").append(*q);
  if (auto f = link.fragment()) fragment.append("#").append(*f);

  std::string app_url;
  {
    auto state = app.state<AppStateLock>().lock();
    if (state.poisoned()) return;
    app_url = state->app_url;
  }
  if (!parse_app_url(app_url)) return;

  // Joined as text, with nothing between: a path that does not begin with "/" runs on into
  // the address's host or path.
  const std::string target =
      path.empty() || path == "/" ? app_url : app_url + std::string(path) + query + fragment;
  framework::Result<framework::url::Url> parsed = framework::url::parse(target);
  if (!parsed) return;
  auto main = app.get_webview_window(kMainLabel);
  if (!main) return;
  (void)main->navigate(*parsed);
  bring_main_window_forward(app);
}

void handle_new_url_event(const framework::core::AppHandle& app,
                          const framework::core::Event& event) {
  framework::Result<framework::json::Value> payload = framework::json::parse(event.payload);
  if (!payload) return;
  const framework::json::Array* items = payload->if_array();
  if (!items) return;
  std::vector<framework::url::Url> links;
  links.reserve(items->size());
  for (const framework::json::Value& item : *items) {
    const std::string* text = item.if_string();
    if (!text) return;
    framework::Result<framework::url::Url> link = framework::url::parse(*text);
    if (!link) return;
    links.push_back(std::move(link).value());
  }
  handle_deep_link(app, std::move(links));
}

}  // namespace brm
