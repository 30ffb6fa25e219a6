#include "framework/base/process_args.h"

#include <fstream>
#include <iterator>

namespace framework {

namespace {
std::vector<std::string> read_cmdline() {
  // NUL-separated, one entry per argument, exactly as execve received them.
  std::ifstream in("/proc/self/cmdline", std::ios::binary);
  std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<std::string> args;
  std::string::size_type start = 0;
  while (start < all.size()) {
    std::string::size_type end = all.find('\0', start);
    if (end == std::string::npos) end = all.size();
    args.emplace_back(all, start, end - start);
    start = end + 1;
  }
  return args;
}
}  // namespace

const std::vector<std::string>& process_args() {
  static const std::vector<std::string> args = read_cmdline();
  return args;
}

}  // namespace framework
