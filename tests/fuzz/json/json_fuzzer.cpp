// Any bytes: the reader never crashes, and what it reads writes back to text it reads the same.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "framework/json/reader.h"
#include "framework/json/writer.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  auto value = framework::json::parse(text);
  if (!value.ok()) return 0;
  const std::string written = framework::json::write(*value);
  auto again = framework::json::parse(written);
  if (!again.ok() || framework::json::write(*again) != written) std::abort();
  return 0;
}
