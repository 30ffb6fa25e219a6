#include "framework/assets/asset_table.h"

#include "framework/assets/brotli_stream.h"

namespace framework::assets {

std::optional<std::vector<std::uint8_t>> AssetTable::get(std::string_view path) const {
  for (const StoredAsset& file : files)
    if (file.path == path) return brotli_decompress(file.bytes);
  return std::nullopt;
}

std::vector<StoredAsset> AssetTable::list() const {
  return {files.begin(), files.end()};
}

std::vector<CspHash> AssetTable::csp_hashes(std::string_view path) const {
  std::vector<CspHash> out(global_hashes.begin(), global_hashes.end());
  for (const PageHashes& page : script_hashes)
    if (page.path == path) out.insert(out.end(), page.hashes.begin(), page.hashes.end());
  return out;
}

}  // namespace framework::assets
