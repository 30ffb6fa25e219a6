#include "context/permission_manifests.h"

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace brm::context {
namespace {

using framework::acl::Permission;
using framework::acl::PermissionManifest;
using framework::acl::PermissionManifests;
using Names = std::span<const std::string_view>;

// Command lists in byte order; default sets in their own order, by permission id.

constexpr std::string_view kAppAclCommands[] = {
    "desktop_dispatch_call_control",
    "desktop_focus_main_window",
    "desktop_sync_tray_call_state",
};

constexpr std::string_view kCoreDefaults[] = {
    "core:path:default",      "core:event:default", "core:window:default",
    "core:webview:default",   "core:app:default",   "core:image:default",
    "core:resources:default", "core:menu:default",  "core:tray:default",
};

constexpr std::string_view kCoreAppCommands[] = {
    "app_hide",
    "app_show",
    "bundle_type",
    "default_window_icon",
    "fetch_data_store_identifiers",
    "identifier",
    "name",
    "register_listener",
    "remove_data_store",
    "remove_listener",
    "set_app_theme",
    "set_dock_visibility",
    "supports_multiple_windows",
    "toolkit_version",
    "version",
};

constexpr std::string_view kCoreAppDefaults[] = {
    "allow-version",         "allow-name",
    "allow-toolkit-version", "allow-identifier",
    "allow-bundle-type",     "allow-register-listener",
    "allow-remove-listener", "allow-supports-multiple-windows",
};

constexpr std::string_view kCoreEventCommands[] = {
    "emit",
    "emit_to",
    "listen",
    "unlisten",
};

constexpr std::string_view kCoreEventDefaults[] = {
    "allow-listen",
    "allow-unlisten",
    "allow-emit",
    "allow-emit-to",
};

constexpr std::string_view kCoreImageCommands[] = {
    "from_bytes", "from_path", "new", "rgba", "size",
};

constexpr std::string_view kCoreImageDefaults[] = {
    "allow-new", "allow-from-bytes", "allow-from-path", "allow-rgba", "allow-size",
};

constexpr std::string_view kCoreMenuCommands[] = {
    "append",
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
    "text",
};

constexpr std::string_view kCoreMenuDefaults[] = {
    "allow-new",
    "allow-append",
    "allow-prepend",
    "allow-insert",
    "allow-remove",
    "allow-remove-at",
    "allow-items",
    "allow-get",
    "allow-popup",
    "allow-create-default",
    "allow-set-as-app-menu",
    "allow-set-as-window-menu",
    "allow-text",
    "allow-set-text",
    "allow-is-enabled",
    "allow-set-enabled",
    "allow-set-accelerator",
    "allow-set-as-windows-menu-for-nsapp",
    "allow-set-as-help-menu-for-nsapp",
    "allow-is-checked",
    "allow-set-checked",
    "allow-set-icon",
};

constexpr std::string_view kCorePathCommands[] = {
    "basename", "dirname",   "extname", "is_absolute",
    "join",     "normalize", "resolve", "resolve_directory",
};

constexpr std::string_view kCorePathDefaults[] = {
    "allow-resolve-directory", "allow-resolve", "allow-normalize", "allow-join",
    "allow-dirname",           "allow-extname", "allow-basename",  "allow-is-absolute",
};

constexpr std::string_view kCoreResourcesCommands[] = {
    "close",
};

constexpr std::string_view kCoreResourcesDefaults[] = {
    "allow-close",
};

constexpr std::string_view kCoreTrayCommands[] = {
    "get_by_id",
    "new",
    "remove_by_id",
    "set_icon",
    "set_icon_as_template",
    "set_icon_with_as_template",
    "set_menu",
    "set_show_menu_on_left_click",
    "set_temp_dir_path",
    "set_title",
    "set_tooltip",
    "set_visible",
};

constexpr std::string_view kCoreTrayDefaults[] = {
    "allow-new",
    "allow-get-by-id",
    "allow-remove-by-id",
    "allow-set-icon",
    "allow-set-menu",
    "allow-set-tooltip",
    "allow-set-title",
    "allow-set-visible",
    "allow-set-temp-dir-path",
    "allow-set-icon-as-template",
    "allow-set-icon-with-as-template",
    "allow-set-show-menu-on-left-click",
};

constexpr std::string_view kCoreWebviewCommands[] = {
    "clear_all_browsing_data",
    "create_webview",
    "create_webview_window",
    "get_all_webviews",
    "internal_toggle_devtools",
    "print",
    "reparent",
    "set_webview_auto_resize",
    "set_webview_background_color",
    "set_webview_focus",
    "set_webview_position",
    "set_webview_size",
    "set_webview_zoom",
    "webview_close",
    "webview_hide",
    "webview_position",
    "webview_show",
    "webview_size",
};

constexpr std::string_view kCoreWebviewDefaults[] = {
    "allow-get-all-webviews",
    "allow-webview-position",
    "allow-webview-size",
    "allow-internal-toggle-devtools",
};

constexpr std::string_view kCoreWindowCommands[] = {
    "activity_name",
    "available_monitors",
    "center",
    "close",
    "create",
    "current_monitor",
    "cursor_position",
    "destroy",
    "get_all_windows",
    "hide",
    "inner_position",
    "inner_size",
    "internal_toggle_maximize",
    "is_always_on_top",
    "is_closable",
    "is_decorated",
    "is_enabled",
    "is_focused",
    "is_fullscreen",
    "is_maximizable",
    "is_maximized",
    "is_minimizable",
    "is_minimized",
    "is_resizable",
    "is_visible",
    "maximize",
    "minimize",
    "monitor_from_point",
    "outer_position",
    "outer_size",
    "primary_monitor",
    "request_user_attention",
    "scale_factor",
    "scene_identifier",
    "set_always_on_bottom",
    "set_always_on_top",
    "set_background_color",
    "set_badge_count",
    "set_badge_label",
    "set_closable",
    "set_content_protected",
    "set_cursor_grab",
    "set_cursor_icon",
    "set_cursor_position",
    "set_cursor_visible",
    "set_decorations",
    "set_effects",
    "set_enabled",
    "set_focus",
    "set_focusable",
    "set_fullscreen",
    "set_icon",
    "set_ignore_cursor_events",
    "set_max_size",
    "set_maximizable",
    "set_min_size",
    "set_minimizable",
    "set_overlay_icon",
    "set_position",
    "set_progress_bar",
    "set_resizable",
    "set_shadow",
    "set_simple_fullscreen",
    "set_size",
    "set_size_constraints",
    "set_skip_taskbar",
    "set_theme",
    "set_title",
    "set_title_bar_style",
    "set_visible_on_all_workspaces",
    "show",
    "start_dragging",
    "start_resize_dragging",
    "theme",
    "title",
    "toggle_maximize",
    "unmaximize",
    "unminimize",
};

constexpr std::string_view kCoreWindowDefaults[] = {
    "allow-get-all-windows",    "allow-scale-factor",
    "allow-inner-position",     "allow-outer-position",
    "allow-inner-size",         "allow-outer-size",
    "allow-is-fullscreen",      "allow-is-minimized",
    "allow-is-maximized",       "allow-is-focused",
    "allow-is-decorated",       "allow-is-resizable",
    "allow-is-maximizable",     "allow-is-minimizable",
    "allow-is-closable",        "allow-is-visible",
    "allow-is-enabled",         "allow-title",
    "allow-current-monitor",    "allow-primary-monitor",
    "allow-monitor-from-point", "allow-available-monitors",
    "allow-cursor-position",    "allow-theme",
    "allow-is-always-on-top",   "allow-activity-name",
    "allow-scene-identifier",   "allow-internal-toggle-maximize",
};

constexpr std::string_view kDeepLinkCommands[] = {
    "get_current",
    "is_registered",
    "register",
    "unregister",
};

constexpr std::string_view kDeepLinkDefaults[] = {
    "allow-get-current",
};

constexpr std::string_view kGlobalShortcutCommands[] = {
    "is_registered", "register", "register_all", "unregister", "unregister_all",
};

constexpr std::string_view kLogCommands[] = {
    "log",
};

constexpr std::string_view kLogDefaults[] = {
    "allow-log",
};

constexpr std::string_view kNotificationCommands[] = {
    "batch",
    "cancel",
    "check_permissions",
    "create_channel",
    "delete_channel",
    "get_active",
    "get_pending",
    "is_permission_granted",
    "list_channels",
    "notify",
    "permission_state",
    "register_action_types",
    "register_listener",
    "remove_active",
    "request_permission",
    "show",
};

constexpr std::string_view kNotificationDefaults[] = {
    "allow-is-permission-granted",
    "allow-request-permission",
    "allow-notify",
    "allow-register-action-types",
    "allow-register-listener",
    "allow-cancel",
    "allow-get-pending",
    "allow-remove-active",
    "allow-get-active",
    "allow-check-permissions",
    "allow-show",
    "allow-batch",
    "allow-list-channels",
    "allow-delete-channel",
    "allow-create-channel",
    "allow-permission-state",
};

constexpr std::string_view kOpenerCommands[] = {
    "open_path",
    "open_url",
    "reveal_item_in_dir",
};

constexpr std::string_view kOpenerDefaults[] = {
    "allow-open-url",
    "allow-reveal-item-in-dir",
    "allow-default-urls",
};

constexpr std::string_view kProcessCommands[] = {
    "exit",
    "restart",
};

constexpr std::string_view kProcessDefaults[] = {
    "allow-exit",
    "allow-restart",
};

constexpr std::string_view kUpdaterCommands[] = {
    "check",
    "download",
    "download_and_install",
    "install",
};

constexpr std::string_view kUpdaterDefaults[] = {
    "allow-check",
    "allow-download",
    "allow-install",
    "allow-download-and-install",
};

constexpr std::string_view kOpenerDefaultUrls[] = {"mailto:*", "tel:*", "http://*", "https://*"};

// "allow-" for each command, and "deny-" too unless only allows are kept.
enum class Rule { allow_only, allow_and_deny };

// A permission that allows no command and carries URL scope values instead.
struct ScopePermission {
  std::string_view id;
  Names urls;
};

struct ManifestRow {
  std::string_view key;
  Names commands;
  Rule rule;
  std::optional<Names> default_set;
  std::optional<ScopePermission> scope_permission;
};

constexpr Names kEmptyDefaultSet{};

constexpr ManifestRow kManifests[] = {
    {"__app-acl__", kAppAclCommands, Rule::allow_only, std::nullopt, std::nullopt},
    {"core", {}, Rule::allow_and_deny, kCoreDefaults, std::nullopt},
    {"core:app", kCoreAppCommands, Rule::allow_and_deny, kCoreAppDefaults, std::nullopt},
    {"core:event", kCoreEventCommands, Rule::allow_and_deny, kCoreEventDefaults, std::nullopt},
    {"core:image", kCoreImageCommands, Rule::allow_and_deny, kCoreImageDefaults, std::nullopt},
    {"core:menu", kCoreMenuCommands, Rule::allow_and_deny, kCoreMenuDefaults, std::nullopt},
    {"core:path", kCorePathCommands, Rule::allow_and_deny, kCorePathDefaults, std::nullopt},
    {"core:resources", kCoreResourcesCommands, Rule::allow_and_deny, kCoreResourcesDefaults,
     std::nullopt},
    {"core:tray", kCoreTrayCommands, Rule::allow_and_deny, kCoreTrayDefaults, std::nullopt},
    {"core:webview", kCoreWebviewCommands, Rule::allow_and_deny, kCoreWebviewDefaults,
     std::nullopt},
    {"core:window", kCoreWindowCommands, Rule::allow_and_deny, kCoreWindowDefaults, std::nullopt},
    {"deep-link", kDeepLinkCommands, Rule::allow_and_deny, kDeepLinkDefaults, std::nullopt},
    {"global-shortcut", kGlobalShortcutCommands, Rule::allow_and_deny, kEmptyDefaultSet,
     std::nullopt},
    {"log", kLogCommands, Rule::allow_and_deny, kLogDefaults, std::nullopt},
    {"notification", kNotificationCommands, Rule::allow_and_deny, kNotificationDefaults,
     std::nullopt},
    {"opener", kOpenerCommands, Rule::allow_and_deny, kOpenerDefaults,
     ScopePermission{"allow-default-urls", kOpenerDefaultUrls}},
    {"process", kProcessCommands, Rule::allow_and_deny, kProcessDefaults, std::nullopt},
    {"updater", kUpdaterCommands, Rule::allow_and_deny, kUpdaterDefaults, std::nullopt},
};

// "allow-" or "deny-" and the command in kebab case, built in one buffer.
std::string rule_id(std::string_view rule, std::string_view command) {
  std::string id;
  id.reserve(rule.size() + command.size());
  id += rule;
  for (char c : command) id += c == '_' ? '-' : c;
  return id;
}

void add(PermissionManifest& manifest, Permission permission) {
  std::string id = permission.id;
  manifest.permissions.insert_or_assign(std::move(id), std::move(permission));
}

enum class Effect { allow, deny };

// A permission that allows or denies one command; the command's text is copied once.
Permission command_permission(Effect effect, std::string_view command) {
  Permission permission;
  const bool allow = effect == Effect::allow;
  permission.id = rule_id(allow ? "allow-" : "deny-", command);
  (allow ? permission.allowed_commands : permission.denied_commands).emplace_back(command);
  return permission;
}

PermissionManifest build_manifest(const ManifestRow& row) {
  PermissionManifest manifest;
  manifest.key = std::string(row.key);
  for (std::string_view command : row.commands)
    add(manifest, command_permission(Effect::allow, command));
  if (row.rule == Rule::allow_and_deny) {
    for (std::string_view command : row.commands)
      add(manifest, command_permission(Effect::deny, command));
  }
  if (row.scope_permission) {
    std::vector<framework::json::Value> scope;
    for (std::string_view url : row.scope_permission->urls)
      scope.push_back(framework::json::Value::object({{"url", url}}));
    add(manifest, Permission{std::string(row.scope_permission->id), {}, {}, std::move(scope), {}});
  }
  if (row.default_set)
    manifest.default_set.emplace(row.default_set->begin(), row.default_set->end());
  return manifest;
}

}  // namespace

PermissionManifests build_permission_manifests() {
  PermissionManifests manifests;
  for (const ManifestRow& row : kManifests) {
    PermissionManifest manifest = build_manifest(row);
    std::string key = manifest.key;
    manifests.insert_or_assign(std::move(key), std::move(manifest));
  }
  return manifests;
}

}  // namespace brm::context
