// What a downloaded package is, by its first bytes.
#pragma once

#include <cstdint>
#include <span>

#include "framework/base/result.h"

namespace framework::updater {

enum class InstallerFormat : std::uint8_t { zip, nsis, msi };

// ZIP (PK 03 04, 05 06, 07 08, or the spanned "PK00PK" 03 04), MZ (an NSIS installer), a
// compound file (an MSI installer); anything else fails with "invalid updater binary format".
Result<InstallerFormat> installer_format(std::span<const std::uint8_t> package);

}  // namespace framework::updater
