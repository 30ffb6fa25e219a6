// The Brotli decoder, opened with the first built-in file served rather than at program start:
// a launch that only hands its arguments over serves none.
#pragma once

#include <brotli/decode.h>

#include "framework/base/result.h"

namespace framework::assets {

struct BrotliLibrary {
  decltype(&BrotliDecoderCreateInstance) create_instance = nullptr;
  decltype(&BrotliDecoderDecompressStream) decompress_stream = nullptr;
  decltype(&BrotliDecoderDestroyInstance) destroy_instance = nullptr;
};

// Opened once, from whichever thread asks first.
Result<const BrotliLibrary*> brotli_library();

}  // namespace framework::assets
