// The last step of an update: the package written out as an installer in a new directory of
// its own, the installer started, and the process ended.
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string_view>

#include "framework/base/result.h"
#include "framework/updater/installer_format.h"
#include "framework/updater/updater_settings.h"

namespace framework::updater {

struct PreparedInstaller {
  std::filesystem::path directory;  // "<name>-<version>-updater-<6 random>"
  std::filesystem::path installer;
  InstallerFormat format = InstallerFormat::msi;  // nsis or msi
};

// Writes or unpacks the verified package; on failure nothing it made is left behind.
Result<PreparedInstaller> prepare_installer(std::span<const std::uint8_t> package,
                                            std::string_view app_name, std::string_view version);

// Prepares, runs the before-exit hook, starts the installer and ends the process with 0. An
// installer that cannot be started fails the update instead: its directory is removed and the
// program keeps running, rather than ending as if the update had worked.
Status launch_installer(const UpdaterSettings& settings, std::string_view version,
                        std::span<const std::uint8_t> package);

}  // namespace framework::updater
