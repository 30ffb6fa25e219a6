// Release versions come from the network. Whatever parses must print back to the same text,
// reparse to an equal value, and order consistently against a fixed version.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "framework/semver/version.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace framework::semver;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const auto parsed = parse(text);
  if (!parsed) return 0;
  const std::string printed = to_string(*parsed);
  if (printed != text) std::abort();
  const auto again = parse(printed);
  if (!again || !(*again == *parsed)) std::abort();

  static const Version reference = parse("0.1.0").value();
  const auto forward = compare(*parsed, reference);
  const auto backward = compare(reference, *parsed);
  if ((forward < 0) != (backward > 0) || (forward == 0) != (*parsed == reference)) std::abort();
  if (compare_precedence(*parsed, *parsed) != 0) std::abort();
  return 0;
}
