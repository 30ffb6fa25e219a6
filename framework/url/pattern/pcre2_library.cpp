#include "framework/url/pattern/pcre2_library.h"

#include "framework/base/shared_library.h"

namespace framework::url::pattern {
namespace {

// The soname of PCRE2's 8-bit library since its first release.
constexpr const char* kPcre2Soname = "libpcre2-8.so.0";

}  // namespace

Result<const Pcre2Library*> pcre2_library() {
  // The header's names stand for these, the 8-bit library's own, which carry the code-unit width.
  static const base::FunctionTable<Pcre2Library> loaded = base::load_functions<Pcre2Library>(
      kPcre2Soname, [](const base::SharedLibrary& l, Pcre2Library& p) {
        return l.find("pcre2_compile_8", p.compile) && l.find("pcre2_code_free_8", p.code_free) &&
               l.find("pcre2_get_error_message_8", p.get_error_message) &&
               l.find("pcre2_substring_number_from_name_8", p.substring_number_from_name) &&
               l.find("pcre2_match_context_create_8", p.match_context_create) &&
               l.find("pcre2_set_match_limit_8", p.set_match_limit) &&
               l.find("pcre2_set_depth_limit_8", p.set_depth_limit) &&
               l.find("pcre2_match_data_create_8", p.match_data_create) &&
               l.find("pcre2_match_data_create_from_pattern_8", p.match_data_create_from_pattern) &&
               l.find("pcre2_match_data_free_8", p.match_data_free) &&
               l.find("pcre2_match_8", p.match) &&
               l.find("pcre2_get_ovector_pointer_8", p.get_ovector_pointer);
      });
  return base::table_or_error(loaded);
}

}  // namespace framework::url::pattern
