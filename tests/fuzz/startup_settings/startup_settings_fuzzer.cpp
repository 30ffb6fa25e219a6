// What the launch brings: BRM_DESKTOP_DEBUG, BRM_DESKTOP_APP_URL and the arguments. The input
// is the variable's text, a NUL, then the arguments, NUL-separated.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "framework/base/process_args.h"
#include "src/app_url.h"
#include "src/diagnostics.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const std::size_t split = input.find('\0');
  const std::string env(input.substr(0, split));
  std::vector<std::string> args{"brindlemarsh-desktop"};
  if (split != std::string_view::npos) {
    for (std::string& arg : framework::base::split_command_line(input.substr(split + 1))) {
      args.push_back(std::move(arg));
    }
  }

  (void)brm::decide_diagnostics(env, args);
  (void)brm::decide_diagnostics(std::nullopt, args);

  const std::string app_url = brm::resolve_app_url(env);
  if (!app_url.empty() && app_url.back() == '/') std::abort();
  if (auto parsed = brm::parse_app_url(app_url)) {
    if (parsed->scheme() != "http" && parsed->scheme() != "https") std::abort();
    if (!brm::same_origin(*parsed, *parsed)) std::abort();
  }
  return 0;
}
