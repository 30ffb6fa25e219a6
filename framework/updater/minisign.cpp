/*
 * Parses minisign public-key and signature texts and checks data against them.
 * verify_package_signature base64-decodes each text to UTF-8, then splits it into lines. Each
 * base64 line is decoded to an exact length and copied into fixed arrays. verify_minisign compares
 * the key ids, checks the data signature on either the raw data or its digest, and then checks the
 * global signature over the data signature and trusted comment. Both signatures must pass.
 */
#include "framework/updater/minisign.h"

#include <algorithm>
#include <vector>

#include "framework/sodium/sodium_library.h"
#include "framework/text/unicode_text.h"
#include "framework/updater/base64.h"

namespace framework::updater {
namespace {

constexpr std::string_view kInvalidEncoding = "Invalid encoding in minisign data";
constexpr std::string_view kUntrustedPrefix = "untrusted comment: ";
constexpr std::string_view kTrustedPrefix = "trusted comment: ";

Error invalid_encoding() {
  return make_error(std::string(kInvalidEncoding));
}

// Lines without their "\n" or "\r\n"; a final line end adds no empty line.
std::vector<std::string_view> lines_of(std::string_view text) {
  // Example: "a\r\nb\n" gives "a" and "b"; "a\n\nb" gives "a", "" and "b"; empty text gives no
  // lines.
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.push_back(line);
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  return lines;
}

std::string_view trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

// Surrounding spaces and tabs are trimmed. Any other decoded length is an encoding error, and
// copy_into relies on this check when it reads a fixed count of bytes.
Result<std::string> decode_line(std::string_view line, std::size_t expected) {
  auto bytes = decode_base64(trim(line));
  if (!bytes || bytes->size() != expected) return invalid_encoding();
  return std::move(*bytes);
}

template <std::size_t N>
void copy_into(std::array<std::uint8_t, N>& out, std::string_view bytes) {
  // Copies exactly N bytes, taken from a substring whose length the caller has already fixed.
  std::copy_n(reinterpret_cast<const std::uint8_t*>(bytes.data()), N, out.begin());
}

Result<std::string> decode_text(std::string_view base64, std::string_view what) {
  // Base64 errors pass through with their own message.
  auto decoded = decode_base64(base64);
  if (!decoded) return std::move(decoded).take_error();
  if (!text::is_valid_utf8(*decoded)) {
    return make_error("the " + std::string(what) +
                      " is not valid UTF-8 text: it must be the content of the " +
                      std::string(what) + " file written by the packager, given as text");
  }
  return std::move(*decoded);
}

}  // namespace

Result<MinisignPublicKey> parse_minisign_public_key(std::string_view text) {
  const std::vector<std::string_view> lines = lines_of(text);
  std::string_view key_line;
  // Accepted shapes are a comment line followed by the key line, with later lines ignored, or a
  // single line. Two lines without the comment are refused.
  if (lines.size() >= 2 && lines[0].starts_with("untrusted comment:")) {
    key_line = lines[1];
  } else if (lines.size() == 1) {
    key_line = lines[0];
  } else {
    return invalid_encoding();
  }
  // 42 bytes: a 2-byte algorithm tag, an 8-byte key id and a 32-byte key.
  auto bytes = decode_line(key_line, 42);
  if (!bytes) return std::move(bytes).take_error();
  if (bytes->compare(0, 2, "Ed") != 0) return make_error("Unexpected signature algorithm");
  MinisignPublicKey key;
  copy_into(key.key_id, std::string_view(*bytes).substr(2, 8));
  copy_into(key.key, std::string_view(*bytes).substr(10, 32));
  return key;
}

Result<MinisignSignature> parse_minisign_signature(std::string_view text) {
  const std::vector<std::string_view> lines = lines_of(text);
  // Exactly four meaningful lines are required. Any later line may hold only spaces or tabs.
  if (lines.size() < 4 || !lines[0].starts_with(kUntrustedPrefix) ||
      !lines[2].starts_with(kTrustedPrefix)) {
    return invalid_encoding();
  }
  for (std::size_t i = 4; i < lines.size(); ++i)
    if (!trim(lines[i]).empty()) return invalid_encoding();
  // 74 bytes: a 2-byte tag, an 8-byte key id and a 64-byte signature. The tag decides the mode:
  // "Ed" signs the data itself, "ED" signs its digest.
  auto bytes = decode_line(lines[1], 74);
  if (!bytes) return std::move(bytes).take_error();
  MinisignSignature signature;
  if (bytes->compare(0, 2, "Ed") == 0) {
    signature.prehashed = false;
  } else if (bytes->compare(0, 2, "ED") == 0) {
    signature.prehashed = true;
  } else {
    return make_error("This signature algorithm is not supported by this implementation");
  }
  copy_into(signature.key_id, std::string_view(*bytes).substr(2, 8));
  copy_into(signature.signature, std::string_view(*bytes).substr(10, 64));
  // The comment is kept untrimmed because the global signature covers these exact bytes.
  signature.trusted_comment = std::string(lines[2].substr(kTrustedPrefix.size()));
  auto global = decode_line(lines[3], 64);
  if (!global) return std::move(global).take_error();
  copy_into(signature.global_signature, *global);
  return signature;
}

Status verify_minisign(const MinisignPublicKey& key, const MinisignSignature& signature,
                       std::span<const std::uint8_t> data) {
  auto library = sodium::sodium_library();
  if (!library) return make_error("the signature cannot be checked: " + library.error());
  const sodium::SodiumLibrary& sodium = **library;
  // A key-id mismatch is reported before any signature work, with its own message.
  if (key.key_id != signature.key_id)
    return make_error("The signature was created with a different key than the one provided");
  const Error failed = make_error("The signature verification failed");
  int verified;
  if (signature.prehashed) {
    // An unkeyed hash with the largest digest size is computed, and the signature is checked over
    // that digest.
    std::array<std::uint8_t, crypto_generichash_BYTES_MAX> digest{};
    sodium.generic_hash(digest.data(), digest.size(), data.data(), data.size(), nullptr, 0);
    verified = sodium.sign_verify_detached(signature.signature.data(), digest.data(), digest.size(),
                                           key.key.data());
  } else {
    verified = sodium.sign_verify_detached(signature.signature.data(), data.data(), data.size(),
                                           key.key.data());
  }
  // A failure of either signature gives the same message.
  if (verified != 0) return failed;
  // The global signature covers the data signature and the trusted comment together.
  std::vector<std::uint8_t> global(signature.signature.begin(), signature.signature.end());
  global.insert(global.end(), signature.trusted_comment.begin(), signature.trusted_comment.end());
  if (sodium.sign_verify_detached(signature.global_signature.data(), global.data(), global.size(),
                                  key.key.data()) != 0) {
    return failed;
  }
  return {};
}

Status verify_package_signature(std::span<const std::uint8_t> data, std::string_view signature_text,
                                std::string_view public_key_text) {
  // The key is parsed before the signature is decoded, so a bad key is reported first.
  auto key_text = decode_text(public_key_text, "public key");
  if (!key_text) return std::move(key_text).take_error();
  auto key = parse_minisign_public_key(*key_text);
  if (!key) return std::move(key).take_error();
  auto signature_file = decode_text(signature_text, "signature");
  if (!signature_file) return std::move(signature_file).take_error();
  auto signature = parse_minisign_signature(*signature_file);
  if (!signature) return std::move(signature).take_error();
  return verify_minisign(*key, *signature, data);
}

}  // namespace framework::updater
