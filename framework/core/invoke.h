// A command request from web content, as its handler receives it, and the handler's answer.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "framework/base/result.h"
#include "framework/json/value.h"

namespace framework::core {

class AppHandle;

struct InvokeRequest {
  // The key as the page sent it: a bare program command, or "plugin:<component>|<command>".
  std::string key;
  // The command name the handler knows it by: the key itself, or the part after "|".
  std::string command;
  json::Value args;       // the JSON arguments; null with a raw body
  std::string body;       // the raw bytes, when `raw_body`
  bool raw_body = false;  // the page sent raw bytes instead of JSON
  std::string window_label;
  std::string webview_label;
  // Answers the page once: a JSON text on success, the error text on failure.
  std::function<void(Result<std::string>)> respond;

  void resolve(const json::Value& value) const;
  void resolve_null() const;
  void reject(std::string text) const;
  // Null on success, the error text on failure.
  void answer(const Status& status) const;
};

// Returns whether it handled the command; an unhandled one is answered "Command X not found".
using InvokeHandler = std::function<bool(const AppHandle&, InvokeRequest&)>;

}  // namespace framework::core
