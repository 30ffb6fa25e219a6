#include "framework/acl/remote_url_pattern.h"

#include "framework/url/pattern/remote_pattern.h"

namespace framework::acl {

Result<RemoteUrlPattern> RemoteUrlPattern::parse(std::string_view text) {
  auto compiled = url::pattern::compile_remote_pattern(text);
  if (!compiled) {
    return make_error("invalid URL pattern \"" + std::string(text) + "\": " + compiled.error());
  }
  return RemoteUrlPattern(std::string(text), std::move(*compiled));
}

}  // namespace framework::acl
