#include "framework/url/pattern/remote_pattern.h"

#include <string>

#include "framework/url/pattern/code_points.h"
#include "framework/url/pattern/constructor_string_parser.h"

namespace framework::url::pattern {

Result<UrlPattern> compile_remote_pattern(std::string_view constructor_string) {
  Result<PatternInit> init = parse_constructor_string(to_scalar_value_string(constructor_string));
  if (!init) return std::move(init).take_error();
  if (!init->protocol) return make_error("a remote URL pattern must name its scheme");
  const auto widen = [](std::optional<std::string>& component) {
    if (!component || component->empty()) component.emplace(1, '*');
  };
  widen(init->search);
  widen(init->hash);
  if (init->pathname == "/") init->pathname.reset();
  widen(init->pathname);
  return UrlPattern::create_from_init(*init, {});
}

}  // namespace framework::url::pattern
