// The text a later launch hands to the running instance: its working directory, then its
// arguments with the program path first, all joined with "|" and ended by one NUL. Nothing is
// escaped, so an argument that holds "|" arrives as two.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace framework::single_instance {

struct Handover {
  std::string working_directory;
  std::vector<std::string> args;

  friend bool operator==(const Handover&, const Handover&) = default;
};

// The bytes to send, the terminating NUL included.
std::string encode_handover_text(std::string_view working_directory,
                                 const std::vector<std::string>& args);

// Reads up to the first NUL, never past `data`; bad UTF-8 becomes U+FFFD; every "|" splits,
// empty pieces kept. Data without a NUL is read whole.
Handover decode_handover_text(std::string_view data);

}  // namespace framework::single_instance
