// HTTP status codes as the updater's messages show them: "404 Not Found".
#pragma once

#include <string>

namespace framework::updater {

// The three-digit code, a space and the standard reason phrase, or "<unknown status code>".
std::string status_text(long code);

}  // namespace framework::updater
