#include "framework/assets/brotli_library.h"

#include "framework/base/shared_library.h"

namespace framework::assets {
namespace {

// The decoder's soname since Brotli 1.0; it brings libbrotlicommon with it.
constexpr const char* kBrotliDecoderSoname = "libbrotlidec.so.1";

}  // namespace

Result<const BrotliLibrary*> brotli_library() {
  static const base::FunctionTable<BrotliLibrary> loaded = base::load_functions<BrotliLibrary>(
      kBrotliDecoderSoname, [](const base::SharedLibrary& l, BrotliLibrary& b) {
        return l.find("BrotliDecoderCreateInstance", b.create_instance) &&
               l.find("BrotliDecoderDecompressStream", b.decompress_stream) &&
               l.find("BrotliDecoderDestroyInstance", b.destroy_instance);
      });
  return base::table_or_error(loaded);
}

}  // namespace framework::assets
