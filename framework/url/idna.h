// Domain to ASCII for non-ASCII domains: URL Standard, "concept-domain-to-ascii"
#pragma once

#include <string>
#include <string_view>

namespace framework::url {

// Runs UTS #46 ToASCII with the URL Standard's options on the UTF-8 `domain` and appends the
// result to `out`. False when processing records an error the standard does not ignore.
bool domain_to_ascii_idna(std::string_view domain, std::string& out);

}  // namespace framework::url
