#include "framework/url/icu_library.h"

#include <unicode/uvernum.h>

#include "framework/base/shared_library.h"

namespace framework::url {
namespace {

// ICU's exported names carry its major version (the headers rename every function), and so
// does the library's file name.
#define BRM_ICU_NAME_TEXT(name) #name
#define BRM_ICU_NAME(name) BRM_ICU_NAME_TEXT(name)

constexpr const char* kIcuCommon = "libicuuc.so." U_ICU_VERSION_SHORT;

}  // namespace

Result<const IcuLibrary*> icu_library() {
  static const base::FunctionTable<IcuLibrary> loaded = base::load_functions<IcuLibrary>(
      kIcuCommon, [](const base::SharedLibrary& l, IcuLibrary& icu) {
        return l.find(BRM_ICU_NAME(u_hasBinaryProperty), icu.has_binary_property) &&
               l.find(BRM_ICU_NAME(uidna_openUTS46), icu.open_uts46) &&
               l.find(BRM_ICU_NAME(uidna_nameToASCII_UTF8), icu.name_to_ascii_utf8);
      });
  return base::table_or_error(loaded);
}

}  // namespace framework::url
