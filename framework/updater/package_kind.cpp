/*
 * Keeps a text marker in the executable that names the package kind, defaulting to MSI unless the
 * build defines another kind. package_kind reads the marker byte by byte on every call, and
 * kind_of_marker maps its last three letters to a kind.
 */
#include "framework/updater/package_kind.h"

#ifndef BRM_PACKAGE_KIND
#define BRM_PACKAGE_KIND "MSI"
#endif

// Kept in the executable under a name a packager can find and overwrite in place.
extern "C" {
// extern "C" leaves the name unmangled, and gnu::used keeps the array even though nothing refers
// to it by name.
[[gnu::used]] volatile char
    brm_package_kind_marker[framework::updater::kPackageKindMarkerLength + 1] =
        "BRM_PACKAGE_KIND_MARKER_" BRM_PACKAGE_KIND;
}
// The prefix is 24 characters, the kind is 3 and the NUL is 1, giving 28. A kind of any other
// length fails the build.
static_assert(sizeof("BRM_PACKAGE_KIND_MARKER_" BRM_PACKAGE_KIND) ==
                  framework::updater::kPackageKindMarkerLength + 1,
              "the package-kind marker is 27 bytes");

namespace framework::updater {

std::string_view kind_word(PackageKind kind) {
  switch (kind) {
    case PackageKind::deb:
      return "deb";
    case PackageKind::rpm:
      return "rpm";
    case PackageKind::appimage:
      return "appimage";
    case PackageKind::msi:
      return "msi";
    case PackageKind::nsis:
      return "nsis";
  }
  // Reached only for a value outside the listed enumerators.
  return "unknown";
}

std::optional<PackageKind> kind_of_marker(std::string_view marker) {
  // Checking the length first keeps the three-letter suffix inside the text. Only the suffix is
  // compared, never the prefix.
  if (marker.size() != kPackageKindMarkerLength) return std::nullopt;
  const std::string_view suffix = marker.substr(marker.size() - 3);
  if (suffix == "DEB") return PackageKind::deb;
  if (suffix == "RPM") return PackageKind::rpm;
  if (suffix == "APP") return PackageKind::appimage;
  if (suffix == "MSI") return PackageKind::msi;
  if (suffix == "NSS") return PackageKind::nsis;
  return std::nullopt;
}

std::optional<PackageKind> package_kind() {
  // Volatile reads, so the compiler cannot fold the text the packager may have rewritten.
  char copy[kPackageKindMarkerLength + 1];
  std::size_t length = 0;
  // Copying stops at a NUL or after 28 bytes. A marker left without a NUL therefore yields 28
  // characters, which kind_of_marker rejects.
  while (length < kPackageKindMarkerLength + 1 && brm_package_kind_marker[length] != '\0') {
    copy[length] = brm_package_kind_marker[length];
    ++length;
  }
  return kind_of_marker(std::string_view(copy, length));
}

}  // namespace framework::updater
