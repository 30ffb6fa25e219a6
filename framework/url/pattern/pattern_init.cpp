#include "framework/url/pattern/pattern_init.h"

#include "framework/url/canonicalize.h"
#include "framework/url/pattern/escaping.h"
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
Status process(std::optional<std::string>& out, std::string value, InitType type,
               Result<std::string> (*canonicalize)(std::string_view)) {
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
  if (init.protocol) {
    std::string_view value = *init.protocol;
    if (!value.empty() && value.back() == ':') value.remove_suffix(1);
    if (Status s = process(result.protocol, std::string(value), type, canonicalize_protocol); !s) {
      return std::move(s).take_error();
    }
  }
  if (init.username) {
    if (Status s = process(result.username, *init.username, type, canonicalize_username); !s) {
      return std::move(s).take_error();
    }
  }
  if (init.password) {
    if (Status s = process(result.password, *init.password, type, canonicalize_password); !s) {
      return std::move(s).take_error();
    }
  }
  const std::string protocol = result.protocol.value_or("");
  if (init.hostname) {
    if (type == InitType::pattern) {
      result.hostname = *init.hostname;
    } else {
      Result<std::string> hostname = canonicalize_hostname(*init.hostname, protocol);
      if (!hostname) return std::move(hostname).take_error();
      result.hostname = std::move(hostname.value());
    }
  }
  if (init.port) {
    if (type == InitType::pattern) {
      result.port = *init.port;
    } else {
      Result<std::string> port = canonicalize_port(*init.port, protocol);
      if (!port) return std::move(port).take_error();
      result.port = std::move(port.value());
    }
  }
  if (init.pathname) {
    std::string pathname = *init.pathname;
    // A relative pathname resolves against the base's directory.
    if (base && !base->has_opaque_path() && !is_absolute_pathname(pathname, type)) {
      const std::string base_path = base_url_string(base->path(), type);
      const std::size_t slash = base_path.rfind('/');
      if (slash != std::string::npos) pathname = base_path.substr(0, slash + 1) + pathname;
    }
    if (type == InitType::pattern) {
      result.pathname = std::move(pathname);
    } else {
      Result<std::string> canonical = protocol.empty() || is_special_scheme(protocol)
                                          ? canonicalize_pathname(pathname)
                                          : canonicalize_opaque_pathname(pathname);
      if (!canonical) return std::move(canonical).take_error();
      result.pathname = std::move(canonical.value());
    }
  }
  if (init.search) {
    if (Status s =
            process(result.search, strip_prefix(*init.search, '?'), type, canonicalize_search);
        !s) {
      return std::move(s).take_error();
    }
  }
  if (init.hash) {
    if (Status s = process(result.hash, strip_prefix(*init.hash, '#'), type, canonicalize_hash);
        !s) {
      return std::move(s).take_error();
    }
  }
  return result;
}

}  // namespace framework::url::pattern
