// Component canonicalisation through the basic URL parser with a state override, as the URL
// Pattern Standard uses it: URL Pattern Standard, "canon-encoding-callbacks"
#pragma once

#include <string>
#include <string_view>

#include "framework/base/result.h"

namespace framework::url::pattern {

// Each returns the canonical form of one component value, or an error (a TypeError in the
// standard) whose text says what failed.
Result<std::string> canonicalize_protocol(std::string_view value);
Result<std::string> canonicalize_username(std::string_view value);
Result<std::string> canonicalize_password(std::string_view value);
// `protocol`, when given, decides whether the host is read as a special URL's host; an empty
// one reads it so.
Result<std::string> canonicalize_hostname(std::string_view value, std::string_view protocol = {});
Result<std::string> canonicalize_ipv6_hostname(std::string_view value);
Result<std::string> canonicalize_port(std::string_view value, std::string_view protocol = {});
Result<std::string> canonicalize_pathname(std::string_view value);
Result<std::string> canonicalize_opaque_pathname(std::string_view value);
Result<std::string> canonicalize_search(std::string_view value);
Result<std::string> canonicalize_hash(std::string_view value);

}  // namespace framework::url::pattern
