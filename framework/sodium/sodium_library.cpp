#include "framework/sodium/sodium_library.h"

#include "framework/base/shared_library.h"

namespace framework::sodium {
namespace {

// The soname of libsodium 1.0.x.
constexpr const char* kSodiumSoname = "libsodium.so.23";

base::FunctionTable<SodiumLibrary> open_sodium() {
  decltype(&sodium_init) init = nullptr;
  auto loaded = base::load_functions<SodiumLibrary>(
      kSodiumSoname, [&init](const base::SharedLibrary& l, SodiumLibrary& s) {
        return l.find("sodium_init", init) && l.find("randombytes_buf", s.random_bytes) &&
               l.find("randombytes_uniform", s.random_uniform) &&
               l.find("sodium_bin2base64", s.bin2base64) &&
               l.find("sodium_base642bin", s.base642bin) &&
               l.find("crypto_generichash", s.generic_hash) &&
               l.find("crypto_sign_verify_detached", s.sign_verify_detached);
      });
  // Its random source and its choice of implementations are set up here; 1 means someone
  // already did.
  if (loaded.error.empty() && init() < 0) loaded.error = "libsodium could not be initialised";
  return loaded;
}

}  // namespace

Result<const SodiumLibrary*> sodium_library() {
  static const base::FunctionTable<SodiumLibrary> loaded = open_sodium();
  return base::table_or_error(loaded);
}

}  // namespace framework::sodium
