// Brotli (RFC 7932) decompression of a whole stream.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace framework::assets {

// Absent when the bytes are not one complete Brotli stream.
std::optional<std::vector<std::uint8_t>> brotli_decompress(std::span<const std::uint8_t> stream);

}  // namespace framework::assets
