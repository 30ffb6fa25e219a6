// What the framework asks of the program's built-in local content.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "framework/assets/csp_hash.h"

namespace framework::assets {

struct StoredAsset {
  std::string_view path;
  std::span<const std::uint8_t> bytes;  // as stored, still compressed
};

class AssetProvider {
 public:
  virtual ~AssetProvider() = default;

  virtual void prepare() = 0;
  // The decompressed bytes; absent for an unknown path or bytes that do not decompress.
  virtual std::optional<std::vector<std::uint8_t>> get(std::string_view path) const = 0;
  virtual std::vector<StoredAsset> list() const = 0;
  // The hashes for every page, then those of `path`.
  virtual std::vector<CspHash> csp_hashes(std::string_view path) const = 0;
};

}  // namespace framework::assets
