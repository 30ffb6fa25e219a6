/*
 * Splits the parameters by the Windows rules, puts the program path first, and spawns the program
 * with this process's environment without waiting for it.
 */
#include "framework/launch/program_start.h"

#include <spawn.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include "framework/launch/windows_command_line.h"
#include "framework/path/os_error.h"

extern char** environ;

namespace framework::launch {

Status start_program(std::string_view program, std::string_view parameters) {
  std::string path(program);
  std::replace(path.begin(), path.end(), '\\', '/');
  std::vector<std::string> args = split_windows_command_line(parameters);
  args.insert(args.begin(), path);
  std::vector<char*> argv;
  argv.reserve(args.size() + 1);
  // argv points into args, which must stay alive and unchanged until posix_spawnp returns.
  for (std::string& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);

  pid_t child = 0;
  // glibc reports a failed exec here, so a missing installer is an error, not a silent exit.
  const int failed = ::posix_spawnp(&child, path.c_str(), nullptr, nullptr, argv.data(), environ);
  // posix_spawnp returns the error number itself instead of setting errno, and that number is
  // passed to os_error_text.
  if (failed != 0) {
    return make_error("could not start the installer `" + path +
                      "`: " + path::os_error_text(failed));
  }
  return {};
}

}  // namespace framework::launch
