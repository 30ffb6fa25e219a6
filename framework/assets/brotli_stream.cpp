#include "framework/assets/brotli_stream.h"

#include <memory>

#include "framework/assets/brotli_library.h"

namespace framework::assets {

std::optional<std::vector<std::uint8_t>> brotli_decompress(std::span<const std::uint8_t> stream) {
  // Without the decoder nothing stored can be read back, as with a stream it refuses.
  const Result<const BrotliLibrary*> library = brotli_library();
  if (!library) return std::nullopt;
  const BrotliLibrary& brotli = **library;
  std::unique_ptr<BrotliDecoderState, decltype(brotli.destroy_instance)> decoder(
      brotli.create_instance(nullptr, nullptr, nullptr), brotli.destroy_instance);
  if (!decoder) return std::nullopt;

  std::vector<std::uint8_t> out;
  std::size_t available_in = stream.size();
  const std::uint8_t* next_in = stream.data();
  std::uint8_t chunk[16384];
  while (true) {
    std::size_t available_out = sizeof chunk;
    std::uint8_t* next_out = chunk;
    const BrotliDecoderResult result = brotli.decompress_stream(
        decoder.get(), &available_in, &next_in, &available_out, &next_out, nullptr);
    out.insert(out.end(), chunk, next_out);
    switch (result) {
      case BROTLI_DECODER_RESULT_SUCCESS:
        // Trailing bytes after the stream mean it was not what we stored.
        if (available_in != 0) return std::nullopt;
        return out;
      case BROTLI_DECODER_RESULT_NEEDS_MORE_OUTPUT:
        continue;
      case BROTLI_DECODER_RESULT_NEEDS_MORE_INPUT:
      case BROTLI_DECODER_RESULT_ERROR:
        return std::nullopt;
    }
  }
}

}  // namespace framework::assets
