#include "framework/acl/remote_url_pattern.h"

namespace framework::acl {

Result<RemoteUrlPattern> RemoteUrlPattern::parse(std::string_view text) {
  return RemoteUrlPattern(std::string(text));
}

}  // namespace framework::acl
