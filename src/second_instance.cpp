#include "src/second_instance.h"

#include <string_view>

#include "src/deep_links.h"
#include "src/window_operations.h"

namespace brm {

namespace {
// Case matters here, unlike at a first launch, where the parser lower-cases the scheme.
constexpr std::string_view kLinkPrefix = "brindlemarsh://";
}  // namespace

void handle_second_instance(framework::core::AppHandle& app, std::vector<std::string> args,
                            std::string working_directory) {
  (void)working_directory;
  // Only the double-dash forms, and one toggle however many there are.
  for (const std::string& arg : args) {
    if (arg == "--debug" || arg == "--devtools") {
      toggle_main_devtools(app);
      break;
    }
  }
  bring_main_window_forward(app);
  for (const std::string& arg : args) {
    if (!arg.starts_with(kLinkPrefix)) continue;
    framework::Result<framework::url::Url> link = framework::url::parse(arg);
    if (!link) continue;
    handle_deep_link(app, {std::move(link).value()});
  }
}

}  // namespace brm
