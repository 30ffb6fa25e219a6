#include "src/diagnostics.h"

#include <array>

#include "framework/text/unicode_text.h"

namespace brm {

bool decide_diagnostics(const std::optional<std::string>& debug_env,
                        const std::vector<std::string>& args) {
  if (debug_env && framework::text::is_valid_utf8(*debug_env)) {
    std::string value =
        framework::text::ascii_lowercase(framework::text::trim_white_space(*debug_env));
    if (value == "1" || value == "true" || value == "yes" || value == "on") return true;
  }
  static constexpr std::array<std::string_view, 4> kFlags = {"-debug", "--debug", "-devtools",
                                                             "--devtools"};
  for (const std::string& arg : args)
    for (std::string_view flag : kFlags)
      if (arg == flag) return true;
  return false;
}

}  // namespace brm
