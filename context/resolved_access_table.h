// The access table, resolved at start-up from the program's two capabilities over the manifests.
#pragma once

#include <span>
#include <string_view>

#include "framework/acl/access_authority.h"
#include "framework/acl/access_table.h"
#include "framework/acl/permission_manifest.h"
#include "framework/base/result.h"

namespace brm::context {

// A grant set: which windows and origins may use which permissions (by reference).
struct Capability {
  std::string_view name;
  std::span<const std::string_view> windows;
  bool local = false;
  std::span<const std::string_view> remote_urls;
  std::span<const std::string_view> permissions;
};

// `desktop-local`, then `desktop-remote`.
std::span<const Capability> desktop_capabilities();

// Every command a capability's permissions allow gets one entry per origin (local first, then
// each remote pattern), in capability order; scope-only permissions fill the global scopes.
// Fails on a pattern that does not parse or a reference that names nothing.
framework::Result<framework::acl::AccessTable> resolve_access_table(
    const framework::acl::PermissionManifests& manifests, std::span<const Capability> capabilities);

// The manifests and the table resolved over them, joined into the framework's authority.
framework::Result<framework::acl::AccessAuthority> build_access_authority(
    std::span<const Capability> capabilities);

}  // namespace brm::context
