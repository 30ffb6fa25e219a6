// Base64 of RFC 4648: the standard alphabet, with "=" fill.
#pragma once

#include <string>
#include <string_view>

#include "framework/base/result.h"

namespace framework::updater {

Result<std::string> decode_base64(std::string_view text);

}  // namespace framework::updater
