// Decoding bytes that should be UTF-8 but may not be.
#pragma once

#include <string>
#include <string_view>

namespace framework::text {

// Encoding Standard, "UTF-8 decode": each maximal invalid subpart becomes one U+FFFD.
std::string decode_utf8_lossy(std::string_view bytes);

}  // namespace framework::text
