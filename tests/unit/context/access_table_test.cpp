#include "context/resolved_access_table.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "context/permission_manifests.h"
#include "context/remote_url_patterns.h"

namespace {

using framework::acl::AccessEntry;
using framework::acl::AccessTable;

const AccessTable& table() {
  static const AccessTable t = [] {
    auto resolved = brm::context::resolve_access_table(brm::context::build_permission_manifests(),
                                                       brm::context::desktop_capabilities());
    if (!resolved) throw std::runtime_error(resolved.error());
    return std::move(resolved).value();
  }();
  return t;
}

// How a key's entries look: "L" for a local entry, "1".."6" for the remote patterns by number.
std::string shape(const std::vector<AccessEntry>& entries) {
  std::string out;
  for (const AccessEntry& e : entries) {
    if (e.is_local()) {
      out += 'L';
      continue;
    }
    char n = '?';
    for (std::size_t i = 0; i < std::size(brm::context::kRemoteUrlPatterns); ++i)
      if (e.remote->text() == brm::context::kRemoteUrlPatterns[i]) n = char('1' + i);
    out += n;
  }
  return out;
}

struct Group {
  const char* component;  // "" for the program's own commands
  const char* shape;
  std::vector<const char*> commands;
};

std::map<std::string, std::string> expected_shapes() {
  const std::vector<Group> groups = {
      {"",
       "L123456",
       {"desktop_dispatch_call_control", "desktop_focus_main_window",
        "desktop_sync_tray_call_state"}},
      {"webview", "L123456", {"set_webview_focus", "webview_show"}},
      {"notification",
       "LL123456",
       {"batch", "cancel", "check_permissions", "create_channel", "delete_channel", "get_active",
        "get_pending", "is_permission_granted", "list_channels", "notify", "permission_state",
        "register_action_types", "register_listener", "remove_active", "request_permission",
        "show"}},
      {"app",
       "L",
       {"bundle_type", "identifier", "name", "register_listener", "remove_listener",
        "supports_multiple_windows", "version", "toolkit_version"}},
      {"deep-link", "L", {"get_current"}},
      {"event", "L", {"emit", "emit_to", "listen", "unlisten"}},
      {"image", "L", {"from_bytes", "from_path", "new", "rgba", "size"}},
      {"log", "L", {"log"}},
      {"menu",
       "L",
       {"append",
        "create_default",
        "get",
        "insert",
        "is_checked",
        "is_enabled",
        "items",
        "new",
        "popup",
        "prepend",
        "remove",
        "remove_at",
        "set_accelerator",
        "set_as_app_menu",
        "set_as_help_menu_for_nsapp",
        "set_as_window_menu",
        "set_as_windows_menu_for_nsapp",
        "set_checked",
        "set_enabled",
        "set_icon",
        "set_text",
        "text"}},
      {"opener", "L", {"open_url", "reveal_item_in_dir"}},
      {"path",
       "L",
       {"basename", "dirname", "extname", "is_absolute", "join", "normalize", "resolve",
        "resolve_directory"}},
      {"process", "L", {"restart"}},
      {"resources", "L", {"close"}},
      {"tray",
       "L",
       {"get_by_id", "new", "remove_by_id", "set_icon", "set_icon_as_template",
        "set_icon_with_as_template", "set_menu", "set_show_menu_on_left_click", "set_temp_dir_path",
        "set_title", "set_tooltip", "set_visible"}},
      {"updater", "L", {"check", "download", "download_and_install", "install"}},
      {"webview",
       "L",
       {"get_all_webviews", "internal_toggle_devtools", "webview_position", "webview_size"}},
      {"window",
       "L",
       {"activity_name",      "available_monitors", "current_monitor", "cursor_position",
        "get_all_windows",    "inner_position",     "inner_size",      "internal_toggle_maximize",
        "is_always_on_top",   "is_closable",        "is_decorated",    "is_enabled",
        "is_focused",         "is_fullscreen",      "is_maximizable",  "is_maximized",
        "is_minimizable",     "is_minimized",       "is_resizable",    "is_visible",
        "monitor_from_point", "outer_position",     "outer_size",      "primary_monitor",
        "scale_factor",       "scene_identifier",   "theme",           "title"}},
  };
  std::map<std::string, std::string> out;
  for (const Group& g : groups)
    for (const char* command : g.commands) {
      const std::string key = *g.component == '\0'
                                  ? std::string(command)
                                  : "plugin:" + std::string(g.component) + "|" + command;
      out.emplace(key, g.shape);
    }
  return out;
}

TEST(AccessTable, EveryKeyHasExactlyItsGrantsInOrder) {
  const auto expected = expected_shapes();
  ASSERT_EQ(expected.size(), 122u);
  std::map<std::string, std::string> actual;
  std::size_t entries = 0, remote = 0;
  for (const auto& [key, list] : table().allowed) {
    actual.emplace(key, shape(list));
    entries += list.size();
    for (const AccessEntry& e : list) remote += e.is_local() ? 0 : 1;
  }
  EXPECT_EQ(actual, expected);
  EXPECT_EQ(entries, 264u);
  EXPECT_EQ(remote, 126u);
}

TEST(AccessTable, EntriesAdmitWindowMainOnlyWithNoWebviewPatternOrScope) {
  for (const auto& [key, list] : table().allowed)
    for (const AccessEntry& e : list) {
      ASSERT_EQ(e.windows.size(), 1u) << key;
      EXPECT_EQ(e.windows[0].text(), "main") << key;
      EXPECT_TRUE(e.webviews.empty()) << key;
      EXPECT_FALSE(e.scope.has_value()) << key;
    }
}

TEST(AccessTable, NotificationKeysHoldTwoEqualLocalEntries) {
  const auto& entries = table().allowed.at("plugin:notification|notify");
  ASSERT_EQ(entries.size(), 8u);
  EXPECT_TRUE(entries[0].is_local());
  EXPECT_EQ(entries[0], entries[1]);
}

TEST(AccessTable, RemotePatternsAreTheSixBuiltIn) {
  const std::vector<std::string> expected = {
      "https://brindlemarsh.app/*",
      "https://*.brindlemarsh.app/*",
      "https://brindlemarsh-*.previews.brindlemarsh.dev/*",
      "https://brindlemarsh-web-*.previews.brindlemarsh.dev/*",
      "http://localhost:*",
      "http://127.0.0.1:*",
  };
  std::vector<std::string> actual;
  for (const AccessEntry& e : table().allowed.at("desktop_focus_main_window"))
    if (!e.is_local()) actual.push_back(e.remote->text());
  EXPECT_EQ(actual, expected);
}

TEST(AccessTable, ScopesAndFlags) {
  EXPECT_TRUE(table().denied.empty());
  EXPECT_TRUE(table().command_scopes.empty());
  EXPECT_TRUE(table().has_app_manifest);
  ASSERT_EQ(table().global_scopes.size(), 1u);
  const auto& opener = table().global_scopes.at("opener");
  using framework::json::Value;
  const std::vector<Value> urls = {
      Value::object({{"url", "mailto:*"}}), Value::object({{"url", "tel:*"}}),
      Value::object({{"url", "http://*"}}), Value::object({{"url", "https://*"}})};
  EXPECT_EQ(opener.allow, urls);
  EXPECT_TRUE(opener.deny.empty());
}

TEST(AccessTable, UngrantedCommandsHaveNoKey) {
  for (const char* key :
       {"reload_main_webview", "get_configured_app_url", "desktop_toggle_devtools",
        "desktop_open_log_directory", "plugin:process|exit", "plugin:opener|open_path",
        "plugin:window|set_title", "plugin:global-shortcut|register", "plugin:deep-link|register",
        "plugin:app|app_hide", "plugin:webview|create_webview"})
    EXPECT_EQ(table().allowed.count(key), 0u) << key;
}

TEST(AccessTable, ReferencesThatNameNothingFail) {
  const std::string_view window[] = {"main"};
  for (std::string_view bad : {"nope:default", "core:app:allow-nothing", "no-colon"}) {
    const std::string_view permissions[] = {bad};
    const brm::context::Capability capability{"broken", window, true, {}, permissions};
    const auto resolved = brm::context::resolve_access_table(
        brm::context::build_permission_manifests(), std::span(&capability, 1));
    EXPECT_FALSE(resolved.ok()) << bad;
  }
}

}  // namespace
