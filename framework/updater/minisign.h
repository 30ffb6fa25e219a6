// Minisign public keys and signatures, and the check of a package against them. Ed25519 over
// the data (legacy) or over its BLAKE2b-512 digest (prehashed), plus the global signature over
// the trusted comment.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "framework/base/result.h"

namespace framework::updater {

struct MinisignPublicKey {
  std::array<std::uint8_t, 8> key_id{};
  std::array<std::uint8_t, 32> key{};
};

struct MinisignSignature {
  bool prehashed = false;
  std::array<std::uint8_t, 8> key_id{};
  std::array<std::uint8_t, 64> signature{};
  std::string trusted_comment;  // without its "trusted comment: " prefix
  std::array<std::uint8_t, 64> global_signature{};
};

// The text of a public-key file (comment line, key line) or the key line alone.
Result<MinisignPublicKey> parse_minisign_public_key(std::string_view text);
// The text of a signature file: four lines.
Result<MinisignSignature> parse_minisign_signature(std::string_view text);
Status verify_minisign(const MinisignPublicKey& key, const MinisignSignature& signature,
                       std::span<const std::uint8_t> data);

// The updater's whole check: both texts are base64 of the files' UTF-8 text.
Status verify_package_signature(std::span<const std::uint8_t> data, std::string_view signature_text,
                                std::string_view public_key_text);

}  // namespace framework::updater
