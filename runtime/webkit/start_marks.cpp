#include "runtime/webkit/start_marks.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace runtime::webkit {
namespace {

std::FILE* marks_file() {
  // Opened once, left to the process's end: marks come from the main thread only.
  static std::FILE* file = [] {
    const char* path = std::getenv("BRM_START_MARKS");
    return path && *path ? std::fopen(path, "a") : nullptr;
  }();
  return file;
}

}  // namespace

void start_mark(std::string_view name) {
  std::FILE* file = marks_file();
  if (!file) return;
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  std::fprintf(file, "%.*s %lld.%09ld\n", static_cast<int>(name.size()), name.data(),
               static_cast<long long>(now.tv_sec), now.tv_nsec);
  std::fflush(file);
}

}  // namespace runtime::webkit
