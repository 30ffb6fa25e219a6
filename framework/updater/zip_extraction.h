// Unpacking a ZIP package into the update's own new directory.
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>

#include "framework/base/result.h"

namespace framework::updater {

// Every entry is checked before anything is written: an absolute path, a ".." part or a link
// would land outside `directory`, and fails the whole unpacking.
Status extract_zip(std::span<const std::uint8_t> archive, const std::filesystem::path& directory);

}  // namespace framework::updater
