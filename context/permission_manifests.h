// The permission manifests of the program, the framework's core areas and the plugins.
#pragma once

#include "framework/acl/permission_manifest.h"

namespace brm::context {

framework::acl::PermissionManifests build_permission_manifests();

}  // namespace brm::context
