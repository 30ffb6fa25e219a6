#include "framework/base/process_args.h"

#include <fstream>
#include <iterator>

namespace framework::base {

std::vector<std::string> split_command_line(std::string_view recorded) {
  std::vector<std::string> args;
  std::string_view::size_type start = 0;
  while (start < recorded.size()) {
    std::string_view::size_type end = recorded.find('\0', start);
    if (end == std::string_view::npos) end = recorded.size();
    args.emplace_back(recorded.substr(start, end - start));
    start = end + 1;
  }
  return args;
}

namespace {
std::vector<std::string> read_cmdline() {
  // NUL-separated, one entry per argument, exactly as execve received them.
  std::ifstream in("/proc/self/cmdline", std::ios::binary);
  std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return split_command_line(all);
}
}  // namespace

const std::vector<std::string>& process_args() {
  static const std::vector<std::string> args = read_cmdline();
  return args;
}

}  // namespace framework::base
