// The kind of package this executable was shipped in, as the packager recorded it: a 27-byte
// text marker compiled into the executable whose last three letters name the kind.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace framework::updater {

enum class PackageKind : std::uint8_t { deb, rpm, appimage, msi, nsis };

inline constexpr std::size_t kPackageKindMarkerLength = 27;

// "deb", "rpm", "appimage", "msi" or "nsis".
std::string_view kind_word(PackageKind kind);
// The kind a marker names; none for an unknown suffix or a marker of another length.
std::optional<PackageKind> kind_of_marker(std::string_view marker);
// The marker in this executable, read afresh on each call.
std::optional<PackageKind> package_kind();

}  // namespace framework::updater
