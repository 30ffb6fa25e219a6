#include "framework/path/runtime_dir.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "framework/path/os_error.h"

namespace framework::path {
namespace {

// Anyone could have made the folder or be handed its name, so it is trusted only when no one
// else can enter it.
Status check_private(const std::string& dir) {
  struct stat st {};
  if (::lstat(dir.c_str(), &st) != 0) return make_error(dir + ": " + os_error_text(errno));
  if (!S_ISDIR(st.st_mode) || st.st_uid != ::geteuid() || (st.st_mode & 077) != 0) {
    return make_error(dir + " is not a private directory of this user");
  }
  return {};
}

}  // namespace

Result<std::string> user_runtime_dir() {
  if (const char* set = std::getenv("XDG_RUNTIME_DIR"); set && set[0] == '/') {
    std::string dir(set);
    if (Status checked = check_private(dir); !checked) return std::move(checked).take_error();
    return dir;
  }
  const char* tmp = std::getenv("TMPDIR");
  std::string base = tmp && tmp[0] == '/' ? tmp : "/tmp";
  const std::string dir = base + "/runtime-" + std::to_string(::geteuid());
  if (::mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) {
    return make_error("cannot create " + dir + ": " + os_error_text(errno));
  }
  if (Status checked = check_private(dir); !checked) return std::move(checked).take_error();
  return dir;
}

}  // namespace framework::path
