// libsodium, opened with the first nonce, signature check or installer folder rather than at
// program start: a launch that only hands its arguments over never needs it.
#pragma once

#include <sodium.h>

#include "framework/base/result.h"

namespace framework::sodium {

struct SodiumLibrary {
  decltype(&randombytes_buf) random_bytes = nullptr;
  decltype(&randombytes_uniform) random_uniform = nullptr;
  decltype(&sodium_bin2base64) bin2base64 = nullptr;
  decltype(&sodium_base642bin) base642bin = nullptr;
  decltype(&crypto_generichash) generic_hash = nullptr;
  decltype(&crypto_sign_verify_detached) sign_verify_detached = nullptr;
};

// Opened and initialised (sodium_init) once, from whichever thread asks first.
Result<const SodiumLibrary*> sodium_library();

}  // namespace framework::sodium
