#include "framework/acl/access_authority.h"

namespace framework::acl {

std::string refusal_text(std::string_view key) {
  std::string text = "Command ";
  text.append(key);
  text.append(" not allowed by ACL");
  return text;
}

AccessAuthority::AccessAuthority(PermissionManifests manifests, AccessTable table)
    : manifests_(std::move(manifests)), table_(std::move(table)) {}

}  // namespace framework::acl
