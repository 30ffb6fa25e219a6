// Small Unicode facts the framework and the shell need about UTF-8 texts.
#pragma once

#include <string>
#include <string_view>

namespace framework::text {

bool is_valid_utf8(std::string_view text);
// Trims Unicode White_Space characters at both ends. Safe on any bytes: what is not UTF-8
// is kept, and stops the trimming.
std::string_view trim_white_space(std::string_view text);
// Lower-cases the ASCII letters A to Z; every other byte stays.
std::string ascii_lowercase(std::string_view text);

}  // namespace framework::text
