#include <algorithm>

#include "framework/acl/access_authority.h"

namespace framework::acl {
namespace {

constexpr std::string_view kPluginPrefix = "plugin:";

}  // namespace

bool AccessAuthority::admits(const AccessEntry& entry, std::string_view window,
                             std::string_view webview, const CallOrigin& origin) {
  if (entry.is_local() != origin.is_local()) return false;
  if (!entry.is_local() && !entry.remote->matches(origin.page())) return false;
  const auto label_matches = [](std::string_view label) {
    return [label](const LabelPattern& p) { return p.matches(label); };
  };
  return std::any_of(entry.webviews.begin(), entry.webviews.end(), label_matches(webview)) ||
         std::any_of(entry.windows.begin(), entry.windows.end(), label_matches(window));
}

std::vector<const AccessEntry*> AccessAuthority::resolve_access(std::string_view key,
                                                                std::string_view window,
                                                                std::string_view webview,
                                                                const CallOrigin& origin) const {
  std::vector<const AccessEntry*> out;
  if (table_.denied.find(key) != table_.denied.end()) return out;
  const auto it = table_.allowed.find(key);
  if (it == table_.allowed.end()) return out;
  for (const AccessEntry& entry : it->second)
    if (admits(entry, window, webview, origin)) out.push_back(&entry);
  return out;
}

Status AccessAuthority::check(std::string_view key, std::string_view window,
                              std::string_view webview, const CallOrigin& origin) const {
  const bool plugin_command = key.substr(0, kPluginPrefix.size()) == kPluginPrefix;
  if (!plugin_command && !table_.has_app_manifest && origin.is_local()) return {};
  if (!kChannelFetchCommand.empty() && key == kChannelFetchCommand) return {};
  if (table_.denied.find(key) == table_.denied.end()) {
    if (const auto it = table_.allowed.find(key); it != table_.allowed.end()) {
      for (const AccessEntry& entry : it->second)
        if (admits(entry, window, webview, origin)) return {};
    }
  }
  return make_error(refusal_text(key));
}

}  // namespace framework::acl
