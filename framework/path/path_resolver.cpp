#include "framework/path/path_resolver.h"

#include <cstdlib>

namespace framework::path {
namespace {

std::string_view env(const char* name) {
  const char* value = std::getenv(name);
  return value ? std::string_view(value) : std::string_view();
}

// Without trailing slashes; the root itself becomes empty so that appending "/x" stays clean.
std::string without_trailing_slashes(std::string_view path) {
  while (!path.empty() && path.back() == '/') path.remove_suffix(1);
  return std::string(path);
}

// A relative XDG_DATA_HOME is invalid and ignored, as the XDG base-directory rules say.
Result<std::string> local_data_dir() {
  if (std::string_view xdg = env("XDG_DATA_HOME"); !xdg.empty() && xdg.front() == '/') {
    return without_trailing_slashes(xdg);
  }
  if (std::string_view home = env("HOME"); !home.empty() && home.front() == '/') {
    return without_trailing_slashes(home) + "/.local/share";
  }
  return make_error(std::string(kUnknownPathError));
}

}  // namespace

Result<std::string> app_local_data_dir(std::string_view identifier) {
  Result<std::string> dir = local_data_dir();
  if (!dir) return dir;
  dir->push_back('/');
  dir->append(identifier);
  return dir;
}

Result<std::string> app_log_dir(std::string_view identifier) {
  Result<std::string> dir = app_local_data_dir(identifier);
  if (!dir) return dir;
  dir->append("/logs");
  return dir;
}

}  // namespace framework::path
