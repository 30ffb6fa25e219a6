// The command that starts a downloaded installer in passive mode, handing it the program's
// arguments for the relaunch.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace framework::updater {

struct InstallerCommand {
  std::string program;
  std::string parameters;  // one text, as the installer reads it
};

// One argument as an NSIS installer reads it back from /ARGS.
std::string nsis_escape(std::string_view argument);
// One argument inside the LAUNCHAPPARGS property of an MSI installer.
std::string msi_escape(std::string_view argument);

// `relaunch_args` are the program's arguments without the program path.
InstallerCommand nsis_command(const std::string& installer,
                              const std::vector<std::string>& relaunch_args);
// `system_root` is SYSTEMROOT, when set and valid text.
InstallerCommand msi_command(const std::string& installer,
                             const std::vector<std::string>& relaunch_args,
                             const std::optional<std::string>& system_root);

}  // namespace framework::updater
