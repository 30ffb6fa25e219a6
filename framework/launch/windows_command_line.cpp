/*
 * Splits a command line into arguments by the Windows rules: spaces and tabs separate arguments
 * outside quotes, quotes toggle quoting and are dropped, and backslashes are literal unless they
 * come before a quote.
 */
#include "framework/launch/windows_command_line.h"

#include <cstddef>

namespace framework::launch {

std::vector<std::string> split_windows_command_line(std::string_view text) {
  std::vector<std::string> args;
  std::string current;
  bool in_argument = false;
  bool quoted = false;
  std::size_t i = 0;
  while (i < text.size()) {
    const char c = text[i];
    if ((c == ' ' || c == '\t') && !quoted) {
      if (in_argument) args.push_back(std::move(current));
      current.clear();
      in_argument = false;
      ++i;
      continue;
    }
    // Any byte other than a separator starts an argument, so a bare "" yields an empty argument.
    in_argument = true;
    if (c == '\\') {
      std::size_t run = 0;
      while (i < text.size() && text[i] == '\\') ++run, ++i;
      // Before a quote, each pair of backslashes gives one backslash and an odd one left over
      // escapes the quote; e.g. 3 backslashes then a quote give one backslash and a literal quote,
      // while 2 give one backslash and the quote toggles quoting.
      if (i < text.size() && text[i] == '"') {
        current.append(run / 2, '\\');
        if (run % 2 == 1) {
          current += '"';
          ++i;
        }
      } else {
        current.append(run, '\\');
      }
      continue;
    }
    if (c == '"') {
      ++i;
      if (quoted && i < text.size() && text[i] == '"') {
        // `""` inside quotes: a literal quote, and quoting ends, as the shell's splitter does.
        current += '"';
        ++i;
        quoted = false;
      } else {
        quoted = !quoted;
      }
      continue;
    }
    current += c;
    ++i;
  }
  if (in_argument) args.push_back(std::move(current));
  return args;
}

}  // namespace framework::launch
