/*
 * Unpacks an in-memory ZIP into a directory through the lazily loaded libzip table. extract_zip
 * makes two passes over the entries. The first only checks names, rejecting any that is empty,
 * absolute, carries a drive letter or a ".." part, or is a Unix symbolic link, so a bad entry
 * fails before anything is written. The second pass creates directories and writes each file
 * through write_entry. The unique_ptr deleters route closing through the same table.
 */
#include "framework/updater/zip_extraction.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "framework/path/os_error.h"
#include "framework/updater/zip_library.h"

namespace framework::updater {
namespace {

struct ArchiveCloser {
  const ZipLibrary* api;
  void operator()(zip_t* z) const { api->discard(z); }
};
struct EntryCloser {
  const ZipLibrary* api;
  void operator()(zip_file_t* f) const { api->fclose(f); }
};

std::string zip_error_text(const ZipLibrary& api, zip_error_t* error) {
  std::string text = api.error_strerror(error);
  return text;
}

bool is_link(const ZipLibrary& api, zip_t* archive, zip_uint64_t index) {
  zip_uint8_t system = 0;
  zip_uint32_t attributes = 0;
  if (api.file_get_external_attributes(archive, index, 0, &system, &attributes) != 0) return false;
  // Unix mode bits sit in the high 16 bits of the external attributes; if reading the attributes
  // fails, the entry counts as not a link.
  const mode_t mode = static_cast<mode_t>(attributes >> 16);
  return system == ZIP_OPSYS_UNIX && S_ISLNK(mode);
}

// Both separators count, since archives made on Windows use "\".
bool escapes(std::string_view name) {
  // Empty names are rejected too, which the second pass relies on when it reads name.back().
  if (name.empty() || name[0] == '/' || name[0] == '\\') return true;
  if (name.size() >= 2 && name[1] == ':') return true;  // a drive letter
  std::size_t start = 0;
  // The <= lets the part after the last separator be checked, e.g. ".." in "a/..", and the loop
  // stops once start passes the end.
  while (start <= name.size()) {
    std::size_t end = name.find_first_of("/\\", start);
    if (end == std::string_view::npos) end = name.size();
    if (name.substr(start, end - start) == "..") return true;
    start = end + 1;
  }
  return false;
}

Status write_entry(const ZipLibrary& api, zip_t* archive, zip_uint64_t index,
                   const std::filesystem::path& target) {
  std::unique_ptr<zip_file_t, EntryCloser> entry(api.fopen_index(archive, index, 0),
                                                 EntryCloser{&api});
  if (!entry) return make_error(zip_error_text(api, api.get_error(archive)));
  // O_EXCL and O_NOFOLLOW refuse an existing file or link at the target, so a name repeated in the
  // archive fails instead of overwriting.
  const int fd = ::open(target.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0700);
  if (fd < 0) return make_error(path::os_error_text(errno));
  std::vector<char> buffer(1 << 16);
  Status status;
  for (;;) {
    const zip_int64_t n = api.fread(entry.get(), buffer.data(), buffer.size());
    if (n < 0) {
      status = make_error(zip_error_text(api, api.file_get_error(entry.get())));
      break;
    }
    if (n == 0) break;
    // Short writes resume from done, and a write interrupted by a signal is retried.
    for (zip_int64_t done = 0; done < n;) {
      const ssize_t w = ::write(fd, buffer.data() + done, static_cast<std::size_t>(n - done));
      if (w < 0) {
        if (errno == EINTR) continue;
        status = make_error(path::os_error_text(errno));
        break;
      }
      done += w;
    }
    if (!status) break;
  }
  // A close error is reported only when no earlier error is already set.
  if (::close(fd) != 0 && status) status = make_error(path::os_error_text(errno));
  return status;
}

}  // namespace

Status extract_zip(std::span<const std::uint8_t> data, const std::filesystem::path& directory) {
  Result<const ZipLibrary*> library = zip_library();
  if (!library) return make_error("cannot read archives: " + library.error());
  const ZipLibrary& api = **library;

  zip_error_t error;
  api.error_init(&error);
  zip_source_t* source = api.source_buffer_create(data.data(), data.size(), 0, &error);
  if (!source) {
    std::string text = zip_error_text(api, &error);
    api.error_fini(&error);
    return make_error(text);
  }
  std::unique_ptr<zip_t, ArchiveCloser> archive(api.open_from_source(source, ZIP_RDONLY, &error),
                                                ArchiveCloser{&api});
  if (!archive) {
    // When opening fails the source still belongs to the caller, so it is freed here; on success
    // the archive owns it.
    api.source_free(source);
    std::string text = zip_error_text(api, &error);
    api.error_fini(&error);
    return make_error(text);
  }
  api.error_fini(&error);

  const zip_int64_t count = api.get_num_entries(archive.get(), 0);
  for (zip_int64_t i = 0; i < count; ++i) {
    const char* name = api.get_name(archive.get(), static_cast<zip_uint64_t>(i), ZIP_FL_ENC_GUESS);
    if (!name) return make_error(zip_error_text(api, api.get_error(archive.get())));
    if (escapes(name) || is_link(api, archive.get(), static_cast<zip_uint64_t>(i))) {
      return make_error("archive entry `" + std::string(name) +
                        "` would be written outside the update directory");
    }
  }
  for (zip_int64_t i = 0; i < count; ++i) {
    const auto index = static_cast<zip_uint64_t>(i);
    // Backslashes become "/" so names from Windows-made archives split into directories.
    std::string name = api.get_name(archive.get(), index, ZIP_FL_ENC_GUESS);
    for (char& c : name)
      if (c == '\\') c = '/';
    // A name ending in "/" is a directory and is created itself; for a file only its parent is
    // created, e.g. "sub/a.txt" creates "sub".
    const bool is_directory = name.back() == '/';
    const std::filesystem::path target = directory / std::filesystem::path(name).relative_path();
    std::error_code ec;
    std::filesystem::create_directories(is_directory ? target : target.parent_path(), ec);
    if (ec) return make_error(path::os_error_text(ec.value()));
    if (is_directory) continue;
    if (Status written = write_entry(api, archive.get(), index, target); !written) return written;
  }
  return {};
}

}  // namespace framework::updater
