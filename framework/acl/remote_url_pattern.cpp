#include "framework/acl/remote_url_pattern.h"

#include "framework/url/pattern/code_points.h"
#include "framework/url/pattern/constructor_string_parser.h"

namespace framework::acl {

Result<url::pattern::UrlPattern> compile_remote_pattern(std::string_view constructor_string) {
  Result<url::pattern::PatternInit> init = url::pattern::parse_constructor_string(
      url::pattern::to_scalar_value_string(constructor_string));
  if (!init) return std::move(init).take_error();
  if (!init->protocol) return make_error("a remote URL pattern must name its scheme");
  const auto widen = [](std::optional<std::string>& component) {
    if (!component || component->empty()) component.emplace(1, '*');
  };
  widen(init->search);
  widen(init->hash);
  if (init->pathname == "/") init->pathname.reset();
  widen(init->pathname);
  return url::pattern::UrlPattern::create_from_init(*init, {});
}

Result<RemoteUrlPattern> RemoteUrlPattern::parse(std::string_view text) {
  auto compiled = compile_remote_pattern(text);
  if (!compiled) {
    return make_error("invalid URL pattern \"" + std::string(text) + "\": " + compiled.error());
  }
  return RemoteUrlPattern(std::string(text), std::move(*compiled));
}

}  // namespace framework::acl
