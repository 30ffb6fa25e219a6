#include "context/permission_manifests.h"

#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <string>
#include <vector>

namespace {

using framework::acl::PermissionManifests;

const PermissionManifests& manifests() {
  static const PermissionManifests m = brm::context::build_permission_manifests();
  return m;
}

struct ManifestShape {
  const char* key;
  std::size_t commands;
  std::size_t permissions;
  std::optional<std::size_t> default_set;
};

TEST(PermissionManifests, KeysCountsAndDefaultSetSizesInOrder) {
  const std::vector<ManifestShape> expected = {
      {"__app-acl__", 3, 3, std::nullopt},
      {"core", 0, 0, 9},
      {"core:app", 15, 30, 8},
      {"core:event", 4, 8, 4},
      {"core:image", 5, 10, 5},
      {"core:menu", 22, 44, 22},
      {"core:path", 8, 16, 8},
      {"core:resources", 1, 2, 1},
      {"core:tray", 12, 24, 12},
      {"core:webview", 18, 36, 4},
      {"core:window", 78, 156, 28},
      {"deep-link", 4, 8, 1},
      {"global-shortcut", 5, 10, 0},
      {"log", 1, 2, 1},
      {"notification", 16, 32, 16},
      {"opener", 3, 7, 3},
      {"process", 2, 4, 2},
      {"updater", 4, 8, 4},
  };
  ASSERT_EQ(manifests().size(), expected.size());
  std::size_t permissions = 0, command_entries = 0;
  std::set<std::string> command_names;
  auto it = manifests().begin();
  for (const ManifestShape& shape : expected) {
    SCOPED_TRACE(shape.key);
    const auto& [key, manifest] = *it++;
    EXPECT_EQ(key, shape.key);
    EXPECT_EQ(manifest.key, shape.key);
    EXPECT_EQ(manifest.permissions.size(), shape.permissions);
    ASSERT_EQ(manifest.default_set.has_value(), shape.default_set.has_value());
    if (shape.default_set) {
      EXPECT_EQ(manifest.default_set->size(), *shape.default_set);
    }
    std::set<std::string> commands;
    for (const auto& [id, p] : manifest.permissions) {
      EXPECT_EQ(id, p.id);
      commands.insert(p.allowed_commands.begin(), p.allowed_commands.end());
      commands.insert(p.denied_commands.begin(), p.denied_commands.end());
    }
    EXPECT_EQ(commands.size(), shape.commands);
    permissions += manifest.permissions.size();
    command_entries += commands.size();
    command_names.insert(commands.begin(), commands.end());
  }
  EXPECT_EQ(permissions, 400u);
  EXPECT_EQ(command_entries, 201u);
  EXPECT_EQ(command_names.size(), 188u);
}

TEST(PermissionManifests, EveryCommandHasOneAllowAndOneDenyPermission) {
  for (const auto& [key, manifest] : manifests()) {
    if (key == "__app-acl__" || key == "core") continue;
    SCOPED_TRACE(key);
    for (const auto& [id, p] : manifest.permissions) {
      if (id == "allow-default-urls") continue;
      const bool allow = id.rfind("allow-", 0) == 0;
      ASSERT_TRUE(allow || id.rfind("deny-", 0) == 0) << id;
      const auto& named = allow ? p.allowed_commands : p.denied_commands;
      const auto& other = allow ? p.denied_commands : p.allowed_commands;
      ASSERT_EQ(named.size(), 1u) << id;
      EXPECT_TRUE(other.empty()) << id;
      std::string kebab = named[0];
      for (char& c : kebab)
        if (c == '_') c = '-';
      EXPECT_EQ(id, (allow ? "allow-" : "deny-") + kebab);
      EXPECT_FALSE(p.allowed_scope || p.denied_scope) << id;
      // Its twin exists.
      EXPECT_EQ(manifest.permissions.count((allow ? "deny-" : "allow-") + kebab), 1u) << id;
    }
  }
}

TEST(PermissionManifests, AppManifestAllowsOnlyThePageFacingCommands) {
  const auto& app = manifests().at("__app-acl__");
  EXPECT_FALSE(app.default_set.has_value());
  std::vector<std::string> allowed;
  for (const auto& [id, p] : app.permissions) {
    EXPECT_EQ(id.rfind("allow-", 0), 0u) << id;
    EXPECT_TRUE(p.denied_commands.empty());
    allowed.insert(allowed.end(), p.allowed_commands.begin(), p.allowed_commands.end());
  }
  EXPECT_EQ(allowed,
            (std::vector<std::string>{"desktop_dispatch_call_control", "desktop_focus_main_window",
                                      "desktop_sync_tray_call_state"}));
  for (const char* command : {"reload_main_webview", "get_configured_app_url",
                              "desktop_toggle_devtools", "desktop_open_log_directory"}) {
    for (const auto& [key, manifest] : manifests())
      for (const auto& [id, p] : manifest.permissions)
        for (const auto& c : p.allowed_commands) EXPECT_NE(c, command) << key << " " << id;
  }
}

TEST(PermissionManifests, DefaultSetsKeepTheirOwnOrder) {
  using L = std::vector<std::string>;
  EXPECT_EQ(*manifests().at("core").default_set,
            (L{"core:path:default", "core:event:default", "core:window:default",
               "core:webview:default", "core:app:default", "core:image:default",
               "core:resources:default", "core:menu:default", "core:tray:default"}));
  EXPECT_EQ(*manifests().at("core:app").default_set,
            (L{"allow-version", "allow-name", "allow-toolkit-version", "allow-identifier",
               "allow-bundle-type", "allow-register-listener", "allow-remove-listener",
               "allow-supports-multiple-windows"}));
  EXPECT_EQ(*manifests().at("core:webview").default_set,
            (L{"allow-get-all-webviews", "allow-webview-position", "allow-webview-size",
               "allow-internal-toggle-devtools"}));
  EXPECT_EQ(*manifests().at("opener").default_set,
            (L{"allow-open-url", "allow-reveal-item-in-dir", "allow-default-urls"}));
  EXPECT_EQ(*manifests().at("updater").default_set,
            (L{"allow-check", "allow-download", "allow-install", "allow-download-and-install"}));
  const L& window = *manifests().at("core:window").default_set;
  EXPECT_EQ(window.front(), "allow-get-all-windows");
  EXPECT_EQ(window.back(), "allow-internal-toggle-maximize");
  EXPECT_EQ(*manifests().at("deep-link").default_set, (L{"allow-get-current"}));
  EXPECT_TRUE(manifests().at("global-shortcut").default_set->empty());
}

TEST(PermissionManifests, DefaultSetEntriesNameExistingAllowPermissions) {
  for (const auto& [key, manifest] : manifests()) {
    if (!manifest.default_set || key == "core") continue;
    for (const std::string& id : *manifest.default_set) {
      EXPECT_EQ(manifest.permissions.count(id), 1u) << key << ":" << id;
      EXPECT_NE(id.rfind("deny-", 0), 0u) << key << ":" << id;
    }
  }
  for (const std::string& ref : *manifests().at("core").default_set) {
    const auto split = framework::acl::split_reference(ref);
    ASSERT_TRUE(split) << ref;
    EXPECT_EQ(split->id, "default");
    EXPECT_TRUE(manifests().at(std::string(split->manifest)).default_set) << ref;
  }
}

TEST(PermissionManifests, OpenerScopePermissionCarriesOnlyUrls) {
  const auto& p = manifests().at("opener").permissions.at("allow-default-urls");
  EXPECT_TRUE(p.allowed_commands.empty());
  EXPECT_TRUE(p.denied_commands.empty());
  EXPECT_FALSE(p.denied_scope.has_value());
  ASSERT_TRUE(p.allowed_scope.has_value());
  using framework::json::Value;
  const std::vector<Value> urls = {
      Value::object({{"url", "mailto:*"}}), Value::object({{"url", "tel:*"}}),
      Value::object({{"url", "http://*"}}), Value::object({{"url", "https://*"}})};
  EXPECT_EQ(*p.allowed_scope, urls);
  EXPECT_EQ(manifests().at("opener").permissions.count("deny-default-urls"), 0u);
}

TEST(PermissionManifests, SharedCommandNamesStayApartByManifest) {
  for (const char* key : {"core:menu", "core:tray", "core:window"}) {
    const auto& permissions = manifests().at(key).permissions;
    EXPECT_EQ(permissions.at("allow-set-icon").allowed_commands,
              std::vector<std::string>{"set_icon"});
    EXPECT_EQ(permissions.count("deny-set-icon"), 1u) << key;
  }
}

TEST(PermissionReference, SplitsAtTheLastColon) {
  struct Case {
    const char* text;
    std::optional<std::pair<std::string, std::string>> parts;
  };
  const Case cases[] = {
      {"core:default", {{"core", "default"}}},
      {"core:webview:allow-webview-show", {{"core:webview", "allow-webview-show"}}},
      {"core:path:default", {{"core:path", "default"}}},
      {"opener", std::nullopt},
      {":default", std::nullopt},
      {"core:", std::nullopt},
  };
  for (const Case& c : cases) {
    const auto got = framework::acl::split_reference(c.text);
    ASSERT_EQ(got.has_value(), c.parts.has_value()) << c.text;
    if (got) {
      EXPECT_EQ(got->manifest, c.parts->first) << c.text;
      EXPECT_EQ(got->id, c.parts->second) << c.text;
    }
  }
}

}  // namespace
