// Pattern strings and addresses from the fuzzer: no crash, no hang, and test() agrees with exec().
// Input: a mode byte, then the pattern, a NUL, and the address.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "framework/acl/remote_url_pattern.h"
#include "framework/url/pattern/code_points.h"
#include "framework/url/pattern/pattern_component.h"
#include "framework/url/pattern/pattern_parser.h"
#include "framework/url/pattern/regexp.h"
#include "framework/url/pattern/regexp_generation.h"
#include "framework/url/pattern/url_pattern.h"
#include "framework/url/url.h"

using framework::url::pattern::Component;
using framework::url::pattern::PatternInit;
using framework::url::pattern::PatternOptions;
using framework::url::pattern::Regexp;
using framework::url::pattern::UrlPattern;

namespace {

void check(const UrlPattern& pattern, std::string_view address) {
  if (pattern.test(address) != pattern.exec(address).has_value()) std::abort();
  PatternInit input;
  input.pathname = std::string(address);
  input.search = std::string(address);
  const framework::Result<bool> tested = pattern.test(input);
  const auto executed = pattern.exec(input);
  if (!tested || !executed || *tested != executed->has_value()) std::abort();
  // Text input is decoded before parsing; raw invalid UTF-8 handed to the URL parser may decode
  // otherwise, so the two agree only on valid text.
  if (framework::url::pattern::to_scalar_value_string(address) != address) return;
  if (framework::Result<framework::url::Url> url = framework::url::parse(address)) {
    if (pattern.test(*url) != pattern.test(address)) std::abort();
  }
}

framework::Result<std::string> keep(std::string_view text) {
  return std::string(text);
}

// A component decides simple shapes without its regular expression; both must agree on the
// input a component can get: ASCII without line terminators.
void check_shapes_against_expression(std::string_view text, std::string_view input, bool caseless) {
  for (char c : input) {
    if (static_cast<unsigned char>(c) >= 0x80 || c == '\n' || c == '\r') return;
  }
  framework::url::pattern::ComponentOptions options = framework::url::pattern::kPathnameOptions;
  options.ignore_case = caseless;
  auto component = Component::compile(text, keep, options);
  if (!component) return;
  auto parts = framework::url::pattern::parse_pattern_string(text, options, keep);
  if (!parts) std::abort();
  auto regexp =
      Regexp::compile(framework::url::pattern::generate_regexp(*parts, options).source, caseless);
  if (!regexp) std::abort();
  if (component->matches(input) != regexp->matches(input)) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1 || size > 4096) return 0;
  const std::uint8_t mode = data[0];
  const std::string_view rest(reinterpret_cast<const char*>(data + 1), size - 1);
  const std::size_t split = rest.find('\0');
  const std::string_view text = rest.substr(0, split);
  const std::string_view address = split == std::string_view::npos
                                       ? std::string_view("https://example.com/a?b#c")
                                       : rest.substr(split + 1);
  const PatternOptions options{(mode & 1) != 0};

  switch ((mode >> 1) % 5) {
    case 0:
      if (auto pattern = UrlPattern::create(text, std::nullopt, options)) check(*pattern, address);
      if (auto pattern = UrlPattern::create(text, "https://example.com/base/", options)) {
        check(*pattern, address);
      }
      break;
    case 1:
      if (auto pattern = framework::acl::compile_remote_pattern(text)) {
        check(*pattern, address);
      }
      break;
    case 2: {
      PatternInit init;
      init.pathname = std::string(text);
      init.hostname = std::string(text.substr(0, text.size() / 2));
      if (mode & 0x10) init.base_url = std::string(address);
      if (auto pattern = UrlPattern::create(init, options)) check(*pattern, address);
      break;
    }
    case 3:
      // The expression translator on its own, the way a regexp group reaches it.
      if (auto regexp = Regexp::compile(text, options.ignore_case)) {
        std::vector<std::optional<std::string_view>> groups;
        if (regexp->matches(address) != regexp->exec(address, groups)) std::abort();
      }
      break;
    case 4:
      check_shapes_against_expression(text, address, options.ignore_case);
      break;
  }
  return 0;
}
