// Any bytes as a release server's answer: the JSON reading and the manifest reading never
// crash, and a manifest read either has platforms or its top-level pair.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "framework/json/reader.h"
#include "framework/updater/release_manifest.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  auto document = framework::json::parse(text);
  if (!document) return 0;
  auto manifest = framework::updater::read_release_manifest(*document);
  if (!manifest) return 0;
  if (!manifest->platforms && (!manifest->url || !manifest->signature)) std::abort();
  (void)framework::updater::debug_rendering(*manifest);
  return 0;
}
