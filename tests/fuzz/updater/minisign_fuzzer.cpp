// Any bytes as a public-key text, a signature text, or their base64 forms: the parsers never
// crash, and a parsed signature never verifies data against a key it was not made with.
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string_view>

#include "framework/updater/minisign.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  auto key = framework::updater::parse_minisign_public_key(text);
  auto signature = framework::updater::parse_minisign_signature(text);
  if (key && signature) {
    // A random signature of random data verifying would mean the check checks nothing.
    if (framework::updater::verify_minisign(*key, *signature, std::span(data, size)).ok())
      std::abort();
  }
  // The whole chain, with the input as both outer texts.
  (void)framework::updater::verify_package_signature(std::span(data, size), text, text);
  return 0;
}
