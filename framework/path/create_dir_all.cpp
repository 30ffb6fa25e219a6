#include "framework/path/create_dir_all.h"

#include <errno.h>
#include <sys/stat.h>

#include <string>

#include "framework/path/os_error.h"

namespace framework::path {
namespace {

bool is_directory(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// 0, or the errno of the failure.
int create(const std::string& path) {
  if (path.empty() || ::mkdir(path.c_str(), 0777) == 0) return 0;
  int error = errno;
  if (error == ENOENT) {
    // A parent is missing: make it, then try again.
    std::string::size_type slash = path.find_last_of('/');
    while (slash != std::string::npos && slash > 0 && path[slash - 1] == '/') --slash;
    if (slash == std::string::npos || slash == 0) return error;
    if (int parent_error = create(path.substr(0, slash))) return parent_error;
    if (::mkdir(path.c_str(), 0777) == 0) return 0;
    error = errno;
  }
  // Somebody else (or an earlier run) made it: fine if it is a directory.
  if (is_directory(path)) return 0;
  return error;
}

}  // namespace

Status create_dir_all(std::string_view path) {
  std::string p(path);
  while (p.size() > 1 && p.back() == '/') p.pop_back();
  if (int error = create(p)) return make_error(os_error_text(error));
  return {};
}

}  // namespace framework::path
