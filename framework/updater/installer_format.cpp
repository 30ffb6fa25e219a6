/*
 * Names a package's format from its leading bytes alone. ZIP signatures are tried first, then the
 * executable header, then the compound-file header.
 */
#include "framework/updater/installer_format.h"

#include <algorithm>
#include <array>

namespace framework::updater {
namespace {

// Data shorter than the magic fails at once, so nothing is read past its end.
template <std::size_t N>
bool starts_with(std::span<const std::uint8_t> data, const std::array<std::uint8_t, N>& magic) {
  return data.size() >= N && std::equal(magic.begin(), magic.end(), data.begin());
}

}  // namespace

Result<InstallerFormat> installer_format(std::span<const std::uint8_t> package) {
  constexpr std::array<std::uint8_t, 8> kSpannedZip = {0x50, 0x4B, 0x30, 0x30,
                                                       0x50, 0x4B, 0x03, 0x04};
  // "PK" followed by one of the three accepted byte pairs.
  if (package.size() >= 4 && package[0] == 0x50 && package[1] == 0x4B &&
      ((package[2] == 0x03 && package[3] == 0x04) || (package[2] == 0x05 && package[3] == 0x06) ||
       (package[2] == 0x07 && package[3] == 0x08))) {
    return InstallerFormat::zip;
  }
  // The spanned form does not pass the check above because its third and fourth bytes differ, so
  // all eight bytes are compared here.
  if (starts_with(package, kSpannedZip)) return InstallerFormat::zip;
  if (starts_with(package, std::array<std::uint8_t, 2>{0x4D, 0x5A})) return InstallerFormat::nsis;
  if (starts_with(package,
                  std::array<std::uint8_t, 8>{0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1})) {
    return InstallerFormat::msi;
  }
  // An empty or short package also ends here.
  return make_error("invalid updater binary format");
}

}  // namespace framework::updater
