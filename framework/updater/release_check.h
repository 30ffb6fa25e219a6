// The release check: which address to ask, and what a manifest means for this program.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "framework/base/result.h"
#include "framework/updater/release_manifest.h"
#include "framework/updater/updater_settings.h"

namespace framework::updater {

// What the check hands to download and install.
struct FoundUpdate {
  std::string version;  // canonical form
  std::string download_url;
  std::string signature;
};

// The endpoint with its placeholders replaced, in their fixed order.
std::string endpoint_address(std::string_view endpoint, const UpdaterSettings& settings);

// "windows-x86_64-msi" (when the build has a kind), then "windows-x86_64".
std::vector<std::string> platform_keys(const UpdaterSettings& settings);

// The platform entry is looked up whatever the versions say, so a manifest without a usable
// key fails even when it is not newer.
Result<std::optional<FoundUpdate>> select_update(const ReleaseManifest& manifest,
                                                 const UpdaterSettings& settings);

// The whole check against the configured endpoints, with the updater's log records.
Result<std::optional<FoundUpdate>> check_for_update(const UpdaterSettings& settings);

}  // namespace framework::updater
