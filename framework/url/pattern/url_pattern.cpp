#include "framework/url/pattern/url_pattern.h"

#include <charconv>

#include "framework/url/pattern/canonicalize.h"
#include "framework/url/pattern/code_points.h"
#include "framework/url/pattern/constructor_string_parser.h"
#include "framework/url/scheme.h"
#include "framework/url/url.h"

namespace framework::url::pattern {
namespace {

// The encoding callbacks take the component text alone.
Result<std::string> canonicalize_port_alone(std::string_view value) {
  return canonicalize_port(value);
}
Result<std::string> canonicalize_hostname_alone(std::string_view value) {
  return canonicalize_hostname(value);
}

// URL Pattern Standard, "hostname-pattern-is-an-ipv6-address"
bool hostname_pattern_is_ipv6(std::string_view input) {
  if (input.size() < 2) return false;
  return input[0] == '[' || ((input[0] == '{' || input[0] == '\\') && input[1] == '[');
}

// The port serialised into `buffer`, or empty when the address has none.
std::string_view port_text(const Url& url, char (&buffer)[8]) {
  const std::optional<std::uint16_t> port = url.port();
  if (!port) return {};
  const auto end = std::to_chars(buffer, buffer + sizeof buffer, *port).ptr;
  return std::string_view(buffer, static_cast<std::size_t>(end - buffer));
}

PatternInit to_scalar_values(const PatternInit& init) {
  PatternInit out;
  const auto convert = [](const std::optional<std::string>& in, std::optional<std::string>& to) {
    if (in) to = to_scalar_value_string(*in);
  };
  convert(init.protocol, out.protocol);
  convert(init.username, out.username);
  convert(init.password, out.password);
  convert(init.hostname, out.hostname);
  convert(init.port, out.port);
  convert(init.pathname, out.pathname);
  convert(init.search, out.search);
  convert(init.hash, out.hash);
  convert(init.base_url, out.base_url);
  return out;
}

}  // namespace

Result<UrlPattern> UrlPattern::create(std::string_view input,
                                      std::optional<std::string_view> base_url,
                                      PatternOptions options) {
  const std::string text = to_scalar_value_string(input);
  Result<PatternInit> init = parse_constructor_string(text);
  if (!init) return std::move(init).take_error();
  if (!base_url && !init->protocol) {
    return make_error("a relative constructor string needs a base URL");
  }
  if (base_url) init->base_url = to_scalar_value_string(*base_url);
  return create_from_init(*init, options);
}

Result<UrlPattern> UrlPattern::create(const PatternInit& init, PatternOptions options) {
  return create_from_init(to_scalar_values(init), options);
}

Result<UrlPattern> UrlPattern::create_from_init(const PatternInit& init, PatternOptions options) {
  Result<PatternInit> processed_result = process_init(init, InitType::pattern);
  if (!processed_result) return std::move(processed_result).take_error();
  PatternInit& processed = processed_result.value();
  for (std::optional<std::string>* c :
       {&processed.protocol, &processed.username, &processed.password, &processed.hostname,
        &processed.port, &processed.pathname, &processed.search, &processed.hash}) {
    if (!*c) *c = "*";
  }
  if (is_special_scheme(*processed.protocol) &&
      *processed.port == std::to_string(default_port(*processed.protocol))) {
    processed.port = "";
  }

  UrlPattern pattern;
  const auto compile = [](Component& out, const std::string& input, EncodingCallback encode,
                          const ComponentOptions& component_options) -> Status {
    Result<Component> component = Component::compile(input, encode, component_options);
    if (!component) return std::move(component).take_error();
    out = std::move(component.value());
    return {};
  };
  ComponentOptions compile_options = kDefaultOptions;
  compile_options.ignore_case = options.ignore_case;
  ComponentOptions path_options = kPathnameOptions;
  path_options.ignore_case = options.ignore_case;
  const bool ipv6 = hostname_pattern_is_ipv6(*processed.hostname);

  Status status =
      compile(pattern.protocol_, *processed.protocol, canonicalize_protocol, kDefaultOptions);
  if (status) {
    status =
        compile(pattern.username_, *processed.username, canonicalize_username, kDefaultOptions);
  }
  if (status) {
    status =
        compile(pattern.password_, *processed.password, canonicalize_password, kDefaultOptions);
  }
  if (status) {
    status =
        compile(pattern.hostname_, *processed.hostname,
                ipv6 ? canonicalize_ipv6_hostname : canonicalize_hostname_alone, kHostnameOptions);
  }
  if (status) {
    status = compile(pattern.port_, *processed.port, canonicalize_port_alone, kDefaultOptions);
  }
  if (status) {
    const bool special = pattern.protocol_.matches_special_scheme();
    status = special ? compile(pattern.pathname_, *processed.pathname, canonicalize_pathname,
                               path_options)
                     : compile(pattern.pathname_, *processed.pathname, canonicalize_opaque_pathname,
                               compile_options);
  }
  if (status) {
    status = compile(pattern.search_, *processed.search, canonicalize_search, compile_options);
  }
  if (status) {
    status = compile(pattern.hash_, *processed.hash, canonicalize_hash, compile_options);
  }
  if (!status) return std::move(status).take_error();
  return pattern;
}

bool UrlPattern::has_regexp_groups() const {
  return protocol_.has_regexp_groups() || username_.has_regexp_groups() ||
         password_.has_regexp_groups() || hostname_.has_regexp_groups() ||
         port_.has_regexp_groups() || pathname_.has_regexp_groups() ||
         search_.has_regexp_groups() || hash_.has_regexp_groups();
}

UrlPattern::Inputs UrlPattern::url_inputs(const Url& url, char (&port_buffer)[8]) {
  Inputs in;
  in.protocol = url.scheme();
  in.username = url.username();
  in.password = url.password();
  in.hostname = url.host().value_or(std::string_view());
  in.port = port_text(url, port_buffer);
  in.pathname = url.path();
  in.search = url.query().value_or(std::string_view());
  in.hash = url.fragment().value_or(std::string_view());
  return in;
}

std::optional<MatchResult> UrlPattern::exec_inputs(const Inputs& in) const {
  MatchResult result;
  const auto run = [](const Component& component, std::string_view input, ComponentResult& out) {
    out.input = std::string(input);
    return component.exec(input, out.groups);
  };
  if (!run(protocol_, in.protocol, result.protocol) ||
      !run(username_, in.username, result.username) ||
      !run(password_, in.password, result.password) ||
      !run(hostname_, in.hostname, result.hostname) || !run(port_, in.port, result.port) ||
      !run(pathname_, in.pathname, result.pathname) || !run(search_, in.search, result.search) ||
      !run(hash_, in.hash, result.hash)) {
    return std::nullopt;
  }
  return result;
}

bool UrlPattern::test(const Url& url) const {
  // Reads each component only when the ones before it matched: most addresses fail early.
  if (!protocol_.matches(url.scheme()) || !hostname_.matches(url.host().value_or(""))) {
    return false;
  }
  char port_buffer[8];
  return port_.matches(port_text(url, port_buffer)) && pathname_.matches(url.path()) &&
         username_.matches(url.username()) && password_.matches(url.password()) &&
         search_.matches(url.query().value_or("")) && hash_.matches(url.fragment().value_or(""));
}

std::optional<MatchResult> UrlPattern::exec(const Url& url) const {
  char port_buffer[8];
  return exec_inputs(url_inputs(url, port_buffer));
}

namespace {

std::optional<Url> parse_input(std::string_view input, std::optional<std::string_view> base_url) {
  std::optional<Url> base;
  if (base_url) {
    Result<Url> parsed = parse(to_scalar_value_string(*base_url));
    if (!parsed) return std::nullopt;
    base = std::move(parsed.value());
  }
  Result<Url> url = parse(to_scalar_value_string(input), base ? &*base : nullptr);
  if (!url) return std::nullopt;
  return std::move(url.value());
}

}  // namespace

bool UrlPattern::test(std::string_view input, std::optional<std::string_view> base_url) const {
  const std::optional<Url> url = parse_input(input, base_url);
  return url && test(*url);
}

std::optional<MatchResult> UrlPattern::exec(std::string_view input,
                                            std::optional<std::string_view> base_url) const {
  const std::optional<Url> url = parse_input(input, base_url);
  if (!url) return std::nullopt;
  return exec(*url);
}

Result<std::optional<MatchResult>> UrlPattern::exec(
    const PatternInit& input, std::optional<std::string_view> base_url) const {
  if (base_url) return make_error("a base URL cannot go with a dictionary input");
  PatternInit empty;
  empty.protocol = empty.username = empty.password = empty.hostname = empty.port = empty.pathname =
      empty.search = empty.hash = "";
  Result<PatternInit> applied = process_init(to_scalar_values(input), InitType::url, empty);
  if (!applied) return std::optional<MatchResult>();
  const PatternInit& a = applied.value();
  return exec_inputs(Inputs{*a.protocol, *a.username, *a.password, *a.hostname, *a.port,
                            *a.pathname, *a.search, *a.hash});
}

Result<bool> UrlPattern::test(const PatternInit& input,
                              std::optional<std::string_view> base_url) const {
  Result<std::optional<MatchResult>> result = exec(input, base_url);
  if (!result) return std::move(result).take_error();
  return result->has_value();
}

}  // namespace framework::url::pattern
