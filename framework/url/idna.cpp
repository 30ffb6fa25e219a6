#include "framework/url/idna.h"

#include <cstdint>

#include "framework/url/icu_library.h"

namespace framework::url {
namespace {

const UIDNA* uts46(const IcuLibrary& icu) {
  static const UIDNA* const instance = [&icu] {
    UErrorCode status = U_ZERO_ERROR;
    const UIDNA* idna = icu.open_uts46(
        UIDNA_CHECK_BIDI | UIDNA_CHECK_CONTEXTJ | UIDNA_NONTRANSITIONAL_TO_ASCII, &status);
    return U_SUCCESS(status) ? idna : nullptr;
  }();
  return instance;
}

// ICU always checks hyphens and DNS lengths; the URL Standard turns both checks off.
constexpr std::uint32_t kIgnoredErrors =
    UIDNA_ERROR_EMPTY_LABEL | UIDNA_ERROR_LABEL_TOO_LONG | UIDNA_ERROR_DOMAIN_NAME_TOO_LONG |
    UIDNA_ERROR_LEADING_HYPHEN | UIDNA_ERROR_TRAILING_HYPHEN | UIDNA_ERROR_HYPHEN_3_4;

}  // namespace

bool domain_to_ascii_idna(std::string_view domain, std::string& out) {
  Result<const IcuLibrary*> icu = icu_library();
  if (!icu) return false;
  const UIDNA* idna = uts46(**icu);
  if (idna == nullptr) return false;
  const auto length = static_cast<std::int32_t>(domain.size());
  if (static_cast<std::size_t>(length) != domain.size()) return false;
  const std::size_t start = out.size();
  // ToASCII output is rarely longer than the input plus the "xn--" prefixes.
  std::size_t capacity = domain.size() * 2 + 64;
  for (;;) {
    out.resize(start + capacity);
    UIDNAInfo info = UIDNA_INFO_INITIALIZER;
    UErrorCode status = U_ZERO_ERROR;
    const std::int32_t written =
        (*icu)->name_to_ascii_utf8(idna, domain.data(), length, out.data() + start,
                                   static_cast<std::int32_t>(capacity), &info, &status);
    if (status == U_BUFFER_OVERFLOW_ERROR) {
      capacity = static_cast<std::size_t>(written);
      continue;
    }
    if (U_FAILURE(status) || (info.errors & ~kIgnoredErrors) != 0) {
      out.resize(start);
      return false;
    }
    out.resize(start + static_cast<std::size_t>(written));
    return true;
  }
}

}  // namespace framework::url
