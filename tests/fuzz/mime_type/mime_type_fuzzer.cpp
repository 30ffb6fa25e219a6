// The path of a local-content request is the page's to choose: every path gets a media type.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "framework/assets/mime_type.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view path(reinterpret_cast<const char*>(data), size);
  if (framework::assets::mime_type_for_path(path).empty()) std::abort();
  return 0;
}
