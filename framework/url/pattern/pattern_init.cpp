#include "framework/url/pattern/pattern_init.h"

#include "framework/url/pattern/canonicalize.h"
#include "framework/url/pattern/escaping.h"
#include "framework/url/scheme.h"
#include "framework/url/url.h"

namespace framework::url::pattern {
namespace {

std::string base_url_string(std::string_view input, InitType type) {
  if (type != InitType::pattern) return std::string(input);
  return escape_pattern_string(input);
}

bool is_absolute_pathname(std::string_view input, InitType type) {
  if (input.empty()) return false;
  if (input[0] == '/') return true;
  if (type == InitType::url) return false;
  if (input.size() < 2) return false;
  return (input[0] == '\\' || input[0] == '{') && input[1] == '/';
}

std::string strip_prefix(std::string_view value, char c) {
  if (!value.empty() && value.front() == c) value.remove_prefix(1);
  return std::string(value);
}

// Sets `out` to `value` as is (pattern) or canonicalised (url).
template <class Canonicalize>
Status process(std::optional<std::string>& out, std::string value, InitType type,
               Canonicalize canonicalize) {
  if (type == InitType::pattern) {
    out = std::move(value);
    return {};
  }
  Result<std::string> canonical = canonicalize(value);
  if (!canonical) return std::move(canonical).take_error();
  out = std::move(canonical.value());
  return {};
}

}  // namespace

Result<PatternInit> process_init(const PatternInit& init, InitType type,
                                 const PatternInit& defaults) {
  PatternInit result = defaults;
  result.base_url.reset();
  std::optional<Url> base;
  if (init.base_url) {
    Result<Url> parsed = parse(*init.base_url);
    if (!parsed) return make_error("invalid base URL: " + parsed.error());
    base = std::move(parsed.value());
    const Url& b = *base;
    if (!init.protocol) result.protocol = base_url_string(b.scheme(), type);
    if (type != InitType::pattern && !init.protocol && !init.hostname && !init.port &&
        !init.username) {
      result.username = base_url_string(b.username(), type);
    }
    if (type != InitType::pattern && !init.protocol && !init.hostname && !init.port &&
        !init.username && !init.password) {
      result.password = base_url_string(b.password(), type);
    }
    if (!init.protocol && !init.hostname) {
      result.hostname = base_url_string(b.host().value_or(""), type);
    }
    if (!init.protocol && !init.hostname && !init.port) {
      result.port = b.port() ? std::to_string(*b.port()) : "";
    }
    if (!init.protocol && !init.hostname && !init.port && !init.pathname) {
      result.pathname = base_url_string(b.path(), type);
    }
    if (!init.protocol && !init.hostname && !init.port && !init.pathname && !init.search) {
      result.search = base_url_string(b.query().value_or(""), type);
    }
    if (!init.protocol && !init.hostname && !init.port && !init.pathname && !init.search &&
        !init.hash) {
      result.hash = base_url_string(b.fragment().value_or(""), type);
    }
  }
  // The protocol the later components canonicalise against, once it is settled.
  const auto protocol = [&result]() -> std::string_view {
    return result.protocol ? std::string_view(*result.protocol) : std::string_view();
  };
  Status status;
  if (init.protocol) {
    std::string_view value = *init.protocol;
    if (!value.empty() && value.back() == ':') value.remove_suffix(1);
    status = process(result.protocol, std::string(value), type, canonicalize_protocol);
  }
  if (status && init.username) {
    status = process(result.username, *init.username, type, canonicalize_username);
  }
  if (status && init.password) {
    status = process(result.password, *init.password, type, canonicalize_password);
  }
  if (status && init.hostname) {
    status = process(result.hostname, *init.hostname, type,
                     [&](std::string_view v) { return canonicalize_hostname(v, protocol()); });
  }
  if (status && init.port) {
    status = process(result.port, *init.port, type,
                     [&](std::string_view v) { return canonicalize_port(v, protocol()); });
  }
  if (status && init.pathname) {
    std::string pathname = *init.pathname;
    // A relative pathname resolves against the base's directory.
    if (base && !base->has_opaque_path() && !is_absolute_pathname(pathname, type)) {
      const std::string base_path = base_url_string(base->path(), type);
      const std::size_t slash = base_path.rfind('/');
      if (slash != std::string::npos) pathname = base_path.substr(0, slash + 1) + pathname;
    }
    const bool special = protocol().empty() || is_special_scheme(protocol());
    status = process(result.pathname, std::move(pathname), type,
                     special ? canonicalize_pathname : canonicalize_opaque_pathname);
  }
  if (status && init.search) {
    status = process(result.search, strip_prefix(*init.search, '?'), type, canonicalize_search);
  }
  if (status && init.hash) {
    status = process(result.hash, strip_prefix(*init.hash, '#'), type, canonicalize_hash);
  }
  if (!status) return std::move(status).take_error();
  return result;
}

}  // namespace framework::url::pattern
