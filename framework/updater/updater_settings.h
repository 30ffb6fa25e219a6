// The settings one updater works with, from the plugin configuration and the defaults.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "framework/base/result.h"
#include "framework/json/value.h"
#include "framework/semver/version.h"
#include "framework/updater/package_kind.h"

namespace framework::core {
class Runtime;
}

namespace framework::updater {

struct UpdaterSettings {
  std::vector<std::string> endpoints;  // https addresses, as parsed
  std::string pubkey;                  // base64 of a minisign public-key file
  semver::Version current_version;
  std::string app_name;
  std::string target = "windows";
  std::string arch = "x86_64";
  std::optional<PackageKind> package_kind;
  // The program's command line as recorded at start, the program path first.
  std::vector<std::string> current_args;
  std::function<void()> on_before_exit;
  // Where the installer is started; the process ends through `end_process`.
  core::Runtime* runtime = nullptr;
  std::function<void(int)> end_process;
};

// Reads "endpoints" and "pubkey" from the updater's plugin entry; other keys are skipped.
Status read_plugin_config(const json::Value* config, UpdaterSettings& settings);

}  // namespace framework::updater
