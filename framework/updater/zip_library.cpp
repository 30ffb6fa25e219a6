/*
 * Loads libzip by its soname and resolves the functions the extractor calls into one ZipLibrary
 * table.
 */
#include "framework/updater/zip_library.h"

#include "framework/base/shared_library.h"

namespace framework::updater {
namespace {

// The soname of libzip 1.x.
constexpr const char* kZipSoname = "libzip.so.4";

}  // namespace

Result<const ZipLibrary*> zip_library() {
  // A function-local static is initialized once even with concurrent callers, so loading happens
  // at most once, and that first outcome, success or failure, is what every caller gets.
  static const base::FunctionTable<ZipLibrary> loaded =
      base::load_functions<ZipLibrary>(kZipSoname, [](const base::SharedLibrary& l, ZipLibrary& z) {
        // The && chain stops at the first missing symbol, so the lambda reports success only when
        // all fifteen resolve.
        return l.find("zip_discard", z.discard) && l.find("zip_fclose", z.fclose) &&
               l.find("zip_error_fini", z.error_fini) && l.find("zip_error_init", z.error_init) &&
               l.find("zip_error_strerror", z.error_strerror) &&
               l.find("zip_file_get_error", z.file_get_error) &&
               l.find("zip_file_get_external_attributes", z.file_get_external_attributes) &&
               l.find("zip_fopen_index", z.fopen_index) && l.find("zip_fread", z.fread) &&
               l.find("zip_get_error", z.get_error) && l.find("zip_get_name", z.get_name) &&
               l.find("zip_get_num_entries", z.get_num_entries) &&
               l.find("zip_open_from_source", z.open_from_source) &&
               l.find("zip_source_buffer_create", z.source_buffer_create) &&
               l.find("zip_source_free", z.source_free);
      });
  return base::table_or_error(loaded);
}

}  // namespace framework::updater
