// The Windows command-line rules of CommandLineToArgvW, for the arguments after the program:
// programs started with a parameter text see it split this way.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace framework::launch {

// Space and tab separate arguments outside double quotes. 2n backslashes before a quote give n
// and the quote opens or closes quoting; 2n+1 give n and a literal quote; backslashes before
// anything else stay. A quote right after a closing quote is a literal quote.
std::vector<std::string> split_windows_command_line(std::string_view text);

}  // namespace framework::launch
