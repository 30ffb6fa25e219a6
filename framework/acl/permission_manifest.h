// Permission manifests: which permissions exist for the commands web content may call.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "framework/json/value.h"

namespace framework::acl {

struct Permission {
  std::string id;  // kebab-case, never contains ":"
  std::vector<std::string> allowed_commands;
  std::vector<std::string> denied_commands;
  std::optional<std::vector<json::Value>> allowed_scope;
  std::optional<std::vector<json::Value>> denied_scope;

  friend bool operator==(const Permission&, const Permission&) = default;
};

struct PermissionManifest {
  std::string key;
  std::map<std::string, Permission, std::less<>> permissions;  // by id, byte order
  // The set named "default": ids in this manifest, or (for "core") permission references.
  std::optional<std::vector<std::string>> default_set;

  friend bool operator==(const PermissionManifest&, const PermissionManifest&) = default;
};

using PermissionManifests = std::map<std::string, PermissionManifest, std::less<>>;

// "manifest-key:id" or "manifest-key:default"; ids never hold ":", so it splits at the last one.
struct PermissionReference {
  std::string_view manifest;
  std::string_view id;
};
std::optional<PermissionReference> split_reference(std::string_view reference);

}  // namespace framework::acl
