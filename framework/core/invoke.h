// A command request from web content, as the command handler receives it.
#pragma once

#include <functional>
#include <string>

#include "framework/base/result.h"

namespace framework {

struct InvokeRequest {
  std::string command;
  std::string args_json;     // the arguments as JSON text
  bool raw_body = false;     // the page sent raw bytes instead of JSON
  std::string window_label;  // the calling web view's window
  // Answers the page once: a JSON value on success, the error text on failure.
  std::function<void(Result<std::string>)> respond;
};

// Returns whether it handled the command; an unhandled one is answered "Command X not found".
using InvokeHandler = std::function<bool(InvokeRequest&)>;

}  // namespace framework
