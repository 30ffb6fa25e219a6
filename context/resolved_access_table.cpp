#include "context/resolved_access_table.h"

#include <string>
#include <vector>

#include "context/permission_manifests.h"
#include "context/remote_url_patterns.h"

namespace brm::context {
namespace {

using framework::make_error;
using framework::Result;
using framework::Status;
using framework::acl::AccessEntry;
using framework::acl::AccessTable;
using framework::acl::LabelPattern;
using framework::acl::Permission;
using framework::acl::PermissionManifest;
using framework::acl::PermissionManifests;
using framework::acl::RemoteUrlPattern;

constexpr std::string_view kMainWindow[] = {"main"};

constexpr std::string_view kDesktopLocalPermissions[] = {
    "core:default",   "deep-link:default", "log:default",           "notification:default",
    "opener:default", "updater:default",   "process:allow-restart",
};

constexpr std::string_view kDesktopRemotePermissions[] = {
    "__app-acl__:allow-desktop-dispatch-call-control",
    "__app-acl__:allow-desktop-focus-main-window",
    "__app-acl__:allow-desktop-sync-tray-call-state",
    "notification:default",
    "core:webview:allow-set-webview-focus",
    "core:webview:allow-webview-show",
};

constexpr Capability kDesktopCapabilities[] = {
    {"desktop-local", kMainWindow, true, {}, kDesktopLocalPermissions},
    {"desktop-remote", kMainWindow, true, kRemoteUrlPatterns, kDesktopRemotePermissions},
};

constexpr std::string_view kAppManifest = "__app-acl__";
constexpr std::string_view kCorePrefix = "core:";

// Core areas act as components under their area names.
std::string_view component_of(std::string_view manifest_key) {
  return manifest_key.substr(0, kCorePrefix.size()) == kCorePrefix
             ? manifest_key.substr(kCorePrefix.size())
             : manifest_key;
}

std::string command_key(std::string_view manifest_key, std::string_view command) {
  if (manifest_key == kAppManifest) return std::string(command);
  std::string key = "plugin:";
  key += component_of(manifest_key);
  key += '|';
  key += command;
  return key;
}

class Resolver {
 public:
  explicit Resolver(const PermissionManifests& manifests) : manifests_(manifests) {}

  Status grant(const Capability& capability) {
    capability_ = &capability;
    for (std::string_view reference : capability.permissions)
      if (Status s = grant_reference(reference); !s) return s;
    return {};
  }

  AccessTable take() && { return std::move(table_); }

 private:
  Status grant_reference(std::string_view reference) {
    const auto ref = framework::acl::split_reference(reference);
    if (!ref) return make_error("invalid permission reference " + std::string(reference));
    const auto manifest = manifests_.find(ref->manifest);
    if (manifest == manifests_.end())
      return make_error("unknown permission manifest in " + std::string(reference));
    if (ref->id == "default") {
      if (!manifest->second.default_set) return {};
      for (const std::string& entry : *manifest->second.default_set) {
        // "core" names other sets by reference; every other set names its own permissions.
        const std::string nested =
            entry.find(':') != std::string::npos ? entry : manifest->second.key + ":" + entry;
        if (Status s = grant_reference(nested); !s) return s;
      }
      return {};
    }
    const auto permission = manifest->second.permissions.find(ref->id);
    if (permission == manifest->second.permissions.end())
      return make_error("unknown permission " + std::string(reference));
    return grant_permission(manifest->second, permission->second);
  }

  Status grant_permission(const PermissionManifest& manifest, const Permission& permission) {
    if (permission.allowed_commands.empty() && permission.allowed_scope) {
      auto& scope = table_.global_scopes[std::string(component_of(manifest.key))];
      scope.allow.insert(scope.allow.end(), permission.allowed_scope->begin(),
                         permission.allowed_scope->end());
      if (permission.denied_scope)
        scope.deny.insert(scope.deny.end(), permission.denied_scope->begin(),
                          permission.denied_scope->end());
    }
    for (const std::string& command : permission.allowed_commands) {
      auto& entries = table_.allowed[command_key(manifest.key, command)];
      entries.reserve(entries.size() + (capability_->local ? 1 : 0) +
                      capability_->remote_urls.size());
      if (capability_->local) {
        if (Status s = add_entry(entries, std::nullopt); !s) return s;
      }
      for (std::string_view url : capability_->remote_urls) {
        if (Status s = add_entry(entries, url); !s) return s;
      }
    }
    return {};
  }

  // Each entry parses and owns its own patterns. Built in its place: a parsed address pattern
  // is large to move.
  Status add_entry(std::vector<AccessEntry>& entries, std::optional<std::string_view> url) const {
    AccessEntry& entry = entries.emplace_back();
    if (url) {
      auto pattern = RemoteUrlPattern::parse(*url);
      if (!pattern) return std::move(pattern).take_error();
      entry.remote.emplace(std::move(*pattern));
    }
    for (std::string_view window : capability_->windows) {
      auto pattern = LabelPattern::parse(window);
      if (!pattern) return std::move(pattern).take_error();
      entry.windows.push_back(std::move(*pattern));
    }
    return {};
  }

  const PermissionManifests& manifests_;
  const Capability* capability_ = nullptr;
  AccessTable table_;
};

}  // namespace

std::span<const Capability> desktop_capabilities() {
  return kDesktopCapabilities;
}

Result<AccessTable> resolve_access_table(const PermissionManifests& manifests,
                                         std::span<const Capability> capabilities) {
  Resolver resolver(manifests);
  for (const Capability& capability : capabilities)
    if (Status s = resolver.grant(capability); !s) return std::move(s).take_error();
  AccessTable table = std::move(resolver).take();
  table.has_app_manifest = true;
  return table;
}

Result<framework::acl::AccessAuthority> build_access_authority(
    std::span<const Capability> capabilities) {
  PermissionManifests manifests = build_permission_manifests();
  auto table = resolve_access_table(manifests, capabilities);
  if (!table) return std::move(table).take_error();
  return framework::acl::AccessAuthority(std::move(manifests), std::move(*table));
}

}  // namespace brm::context
