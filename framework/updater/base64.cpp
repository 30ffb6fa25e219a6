/*
 * Decodes standard base64 text with libsodium, loaded on first use, and accepts the text only when
 * every character was consumed.
 */
#include "framework/updater/base64.h"

#include "framework/sodium/sodium_library.h"

namespace framework::updater {

Result<std::string> decode_base64(std::string_view text) {
  auto library = sodium::sodium_library();
  if (!library) return std::move(library).take_error();
  // This leaves room for the longest result: 10 characters give 10/4*3+3 = 9 bytes, more than the
  // 7 they can hold, and the resize below trims to the real length.
  std::string out(text.size() / 4 * 3 + 3, '\0');
  std::size_t length = 0;
  const char* end = nullptr;
  if ((*library)->base642bin(reinterpret_cast<unsigned char*>(out.data()), out.size(), text.data(),
                             text.size(), nullptr, &length, &end,
                             sodium_base64_VARIANT_ORIGINAL) != 0 ||
      end != text.data() + text.size()) {
    const std::size_t offset = end ? static_cast<std::size_t>(end - text.data()) : 0;
    return make_error("invalid base64 text: unexpected symbol or end at offset " +
                      std::to_string(offset));
  }
  out.resize(length);
  return out;
}

}  // namespace framework::updater
