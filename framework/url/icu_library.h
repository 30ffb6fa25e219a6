// ICU's common library, opened with the first code point outside ASCII that needs it (an
// international domain name, a non-ASCII pattern name): most addresses never do, and the
// program then starts without ICU's libraries.
#pragma once

#include <unicode/uchar.h>
#include <unicode/uidna.h>

#include "framework/base/result.h"

namespace framework::url {

struct IcuLibrary {
  decltype(&u_hasBinaryProperty) has_binary_property = nullptr;
  decltype(&uidna_openUTS46) open_uts46 = nullptr;
  decltype(&uidna_nameToASCII_UTF8) name_to_ascii_utf8 = nullptr;
};

// Opened once, from whichever thread asks first.
Result<const IcuLibrary*> icu_library();

}  // namespace framework::url
