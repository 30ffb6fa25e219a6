#include "context/local_page.h"

#include "context/local_page_data.h"

namespace brm::context {
namespace {

using framework::assets::CspHash;
using framework::assets::CspHashKind;
using framework::assets::PageHashes;
using framework::assets::StoredAsset;

constexpr StoredAsset kFiles[] = {{"/index.html", generated::kIndexHtmlBrotli}};
constexpr CspHash kIndexHtmlHashes[] = {{CspHashKind::script, generated::kIndexHtmlScriptHash}};
constexpr PageHashes kScriptHashes[] = {{"/index.html", kIndexHtmlHashes}};

}  // namespace

framework::assets::AssetTable local_page_assets() {
  return framework::assets::AssetTable(kFiles, {}, kScriptHashes);
}

}  // namespace brm::context
