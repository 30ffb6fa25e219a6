#include "src/log_settings.h"

namespace brm {

framework::log::LogSettings log_settings(bool diagnostics) {
  framework::log::LogSettings settings;
  settings.level = diagnostics ? framework::log::Level::Debug : framework::log::Level::Info;
  settings.outputs = {framework::log::LogOutput::stdout_stream(),
                      framework::log::LogOutput::log_dir("brindlemarsh-desktop")};
  settings.max_file_size = kLogFileLimit;
  return settings;
}

}  // namespace brm
