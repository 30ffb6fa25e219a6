#include "framework/path/os_error.h"

#include <string.h>

namespace framework::path {

std::string os_error_text(int code) {
  char buffer[256];
  // The GNU variant: returns the message, which may or may not live in `buffer`.
  const char* message = strerror_r(code, buffer, sizeof buffer);
  std::string text = message;
  text += " (os error ";
  text += std::to_string(code);
  text += ')';
  return text;
}

}  // namespace framework::path
