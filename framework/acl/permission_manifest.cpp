#include "framework/acl/permission_manifest.h"

namespace framework::acl {

std::optional<PermissionReference> split_reference(std::string_view reference) {
  const std::size_t colon = reference.rfind(':');
  if (colon == std::string_view::npos || colon == 0 || colon + 1 == reference.size())
    return std::nullopt;
  return PermissionReference{reference.substr(0, colon), reference.substr(colon + 1)};
}

}  // namespace framework::acl
