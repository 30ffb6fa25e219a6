// Local content compiled into the program: Brotli-compressed files and their inline hashes. The
// table only refers to constant data, so building or dropping it copies nothing.
#pragma once

#include <span>

#include "framework/assets/asset_provider.h"

namespace framework::assets {

struct PageHashes {
  std::string_view path;
  std::span<const CspHash> hashes;
};

struct AssetTable final : AssetProvider {
  std::span<const StoredAsset> files;
  std::span<const CspHash> global_hashes;
  std::span<const PageHashes> script_hashes;

  AssetTable() = default;
  AssetTable(std::span<const StoredAsset> f, std::span<const CspHash> g,
             std::span<const PageHashes> s)
      : files(f), global_hashes(g), script_hashes(s) {}

  void prepare() override {}
  std::optional<std::vector<std::uint8_t>> get(std::string_view path) const override;
  std::vector<StoredAsset> list() const override;
  std::vector<CspHash> csp_hashes(std::string_view path) const override;
};

}  // namespace framework::assets
