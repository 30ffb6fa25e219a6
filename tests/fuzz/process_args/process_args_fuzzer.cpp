// The recorded command line is whatever the launcher passed: splitting it loses no byte, and
// the arguments joined again give it back.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "framework/base/process_args.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view recorded(reinterpret_cast<const char*>(data), size);
  const auto args = framework::base::split_command_line(recorded);
  std::string joined;
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (i > 0) joined.push_back('\0');
    if (args[i].find('\0') != std::string::npos) std::abort();
    joined += args[i];
  }
  if (!recorded.empty() && recorded.back() == '\0') recorded.remove_suffix(1);
  if (joined != recorded) std::abort();
  return 0;
}
