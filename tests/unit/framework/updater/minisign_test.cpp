#include "framework/updater/minisign.h"

#include <gtest/gtest.h>
#include <sodium.h>

#include <array>
#include <string>
#include <vector>

namespace {

using framework::updater::verify_package_signature;
using Bytes = std::vector<std::uint8_t>;

std::string b64(const std::string& bytes) {
  std::string out(sodium_base64_ENCODED_LEN(bytes.size(), sodium_base64_VARIANT_ORIGINAL), '\0');
  sodium_bin2base64(out.data(), out.size(), reinterpret_cast<const unsigned char*>(bytes.data()),
                    bytes.size(), sodium_base64_VARIANT_ORIGINAL);
  out.resize(out.size() - 1);
  return out;
}

std::string raw(const unsigned char* p, std::size_t n) {
  return std::string(reinterpret_cast<const char*>(p), n);
}

// A signer that writes minisign's file formats, built from the format alone.
struct Signer {
  std::array<unsigned char, crypto_sign_PUBLICKEYBYTES> pk{};
  std::array<unsigned char, crypto_sign_SECRETKEYBYTES> sk{};
  std::string key_id;

  explicit Signer(std::string id) : key_id(std::move(id)) {
    if (sodium_init() < 0) std::abort();
    crypto_sign_keypair(pk.data(), sk.data());
  }
  std::string public_key_file() const {
    return "untrusted comment: minisign public key 0102030405060708\n" +
           b64("Ed" + key_id + raw(pk.data(), pk.size())) + "\n";
  }
  std::string sign(const Bytes& data, bool prehashed, const std::string& comment = "timestamp:1",
                   const std::string& algorithm = "") const {
    std::array<unsigned char, crypto_sign_BYTES> sig{};
    if (prehashed) {
      std::array<unsigned char, crypto_generichash_BYTES_MAX> digest{};
      crypto_generichash(digest.data(), digest.size(), data.data(), data.size(), nullptr, 0);
      crypto_sign_detached(sig.data(), nullptr, digest.data(), digest.size(), sk.data());
    } else {
      crypto_sign_detached(sig.data(), nullptr, data.data(), data.size(), sk.data());
    }
    std::string global_message = raw(sig.data(), sig.size()) + comment;
    std::array<unsigned char, crypto_sign_BYTES> global{};
    crypto_sign_detached(global.data(), nullptr,
                         reinterpret_cast<const unsigned char*>(global_message.data()),
                         global_message.size(), sk.data());
    const std::string alg = algorithm.empty() ? (prehashed ? "ED" : "Ed") : algorithm;
    return "untrusted comment: signature from minisign secret key\n" +
           b64(alg + key_id + raw(sig.data(), sig.size())) + "\ntrusted comment: " + comment +
           "\n" + b64(raw(global.data(), global.size())) + "\n";
  }
};

const Bytes kPackage = {'M', 'Z', 1, 2, 3, 4, 5};

framework::Status check(const Bytes& data, const std::string& sig_file,
                        const std::string& key_file) {
  return verify_package_signature(data, b64(sig_file), b64(key_file));
}

TEST(Minisign, AcceptsLegacyAndPrehashedSignaturesOfTheConfiguredKey) {
  Signer signer("ABCDEFGH");
  for (bool prehashed : {false, true}) {
    framework::Status s =
        check(kPackage, signer.sign(kPackage, prehashed), signer.public_key_file());
    EXPECT_TRUE(s.ok()) << prehashed << ": " << s.error();
  }
  // The key line alone, without its comment line, is a public key too.
  const std::string key_line =
      signer.public_key_file().substr(signer.public_key_file().find('\n') + 1);
  EXPECT_TRUE(check(kPackage, signer.sign(kPackage, true), key_line).ok());
}

TEST(Minisign, RefusesWhatTheKeyDidNotSign) {
  Signer signer("ABCDEFGH");
  Signer other("12345678");
  Signer impostor("ABCDEFGH");  // same key id, different key
  Bytes altered = kPackage;
  altered.front() ^= 1;
  std::string tampered_comment = signer.sign(kPackage, true, "timestamp:1");
  tampered_comment.replace(tampered_comment.find("timestamp:1"), 11, "timestamp:2");
  struct Case {
    const char* what;
    Bytes data;
    std::string signature;
    std::string error;
  };
  const Case cases[] = {
      {"another key", kPackage, other.sign(kPackage, true),
       "The signature was created with a different key than the one provided"},
      {"same id, other key", kPackage, impostor.sign(kPackage, false),
       "The signature verification failed"},
      {"altered package, legacy", altered, signer.sign(kPackage, false),
       "The signature verification failed"},
      {"altered package, prehashed", altered, signer.sign(kPackage, true),
       "The signature verification failed"},
      {"altered trusted comment", kPackage, tampered_comment, "The signature verification failed"},
      {"other algorithm", kPackage, signer.sign(kPackage, true, "t", "Xx"),
       "This signature algorithm is not supported by this implementation"},
      {"not a signature file", kPackage, "hello\nworld\n", "Invalid encoding in minisign data"},
      {"short signature line", kPackage,
       "untrusted comment: x\nRWQ=\ntrusted comment: t\n" + b64(std::string(64, 'g')) + "\n",
       "Invalid encoding in minisign data"},
  };
  for (const Case& c : cases) {
    framework::Status s = check(c.data, c.signature, signer.public_key_file());
    ASSERT_FALSE(s.ok()) << c.what;
    EXPECT_EQ(s.error(), c.error) << c.what;
  }
}

TEST(Minisign, TheOuterTextsMustBeBase64OfUtf8) {
  Signer signer("ABCDEFGH");
  const std::string key = b64(signer.public_key_file());
  const std::string sig = b64(signer.sign(kPackage, true));
  framework::Status s = verify_package_signature(kPackage, "not base64!", key);
  ASSERT_FALSE(s.ok());
  EXPECT_EQ(s.error().rfind("invalid base64 text", 0), 0u) << s.error();
  s = verify_package_signature(kPackage, sig, key.substr(0, key.size() - 1));
  ASSERT_FALSE(s.ok());
  EXPECT_EQ(s.error().rfind("invalid base64 text", 0), 0u) << s.error();
  s = verify_package_signature(kPackage, b64("\xFF\xFE"), key);
  ASSERT_FALSE(s.ok());
  EXPECT_EQ(s.error(),
            "the signature is not valid UTF-8 text: it must be the content of the signature file "
            "written by the packager, given as text");
  s = verify_package_signature(kPackage, sig, b64("\xC3"));
  ASSERT_FALSE(s.ok());
  EXPECT_EQ(s.error(),
            "the public key is not valid UTF-8 text: it must be the content of the public key "
            "file written by the packager, given as text");
  s = verify_package_signature(kPackage, sig, b64("untrusted comment: k\nRWQ=\n"));
  ASSERT_FALSE(s.ok());
  EXPECT_EQ(s.error(), "Invalid encoding in minisign data");
}

}  // namespace
