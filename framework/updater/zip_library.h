// libzip (and the compression and crypto libraries behind it), opened with the first archive to
// extract rather than at program start.
#pragma once

#include <zip.h>

#include "framework/base/result.h"

namespace framework::updater {

struct ZipLibrary {
  decltype(&zip_discard) discard = nullptr;
  decltype(&zip_fclose) fclose = nullptr;
  decltype(&zip_error_fini) error_fini = nullptr;
  decltype(&zip_error_init) error_init = nullptr;
  decltype(&zip_error_strerror) error_strerror = nullptr;
  decltype(&zip_file_get_error) file_get_error = nullptr;
  decltype(&zip_file_get_external_attributes) file_get_external_attributes = nullptr;
  decltype(&zip_fopen_index) fopen_index = nullptr;
  decltype(&zip_fread) fread = nullptr;
  decltype(&zip_get_error) get_error = nullptr;
  decltype(&zip_get_name) get_name = nullptr;
  decltype(&zip_get_num_entries) get_num_entries = nullptr;
  decltype(&zip_open_from_source) open_from_source = nullptr;
  decltype(&zip_source_buffer_create) source_buffer_create = nullptr;
  decltype(&zip_source_free) source_free = nullptr;
};

// Opened once, from whichever thread asks first.
Result<const ZipLibrary*> zip_library();

}  // namespace framework::updater
