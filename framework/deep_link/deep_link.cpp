/*
 * Reads the deep-link schemes from the plugin configuration. When the launch has exactly one
 * argument after the first, and it parses as a URL whose scheme is configured, initialize keeps
 * that URL as the current link and emits the new-url event with it. The get_current page command
 * answers with those links, or null when there are none.
 */
#include "framework/deep_link/deep_link.h"

#include <algorithm>

#include "framework/base/process_args.h"
#include "framework/core/app.h"
#include "framework/core/invoke.h"
#include "framework/json/value.h"
#include "framework/json/writer.h"

namespace framework::deep_link {

namespace {

// plugins["deep-link"].desktop.schemes; an absent entry means no schemes.
Result<std::vector<std::string>> configured_schemes(const core::AppConfig& config) {
  std::vector<std::string> schemes;
  auto entry = config.plugins.find("deep-link");
  if (entry == config.plugins.end()) return schemes;
  const json::Value* desktop = entry->second.find("desktop");
  const json::Value* list = desktop ? desktop->find("schemes") : nullptr;
  if (!list) return schemes;
  const json::Array* items = list->if_array();
  // A malformed schemes entry fails initialize, while an absent entry only means that no link is
  // ever accepted.
  if (!items) return make_error("deep-link configuration: `desktop.schemes` is not a list");
  for (const json::Value& item : *items) {
    const std::string* scheme = item.if_string();
    if (!scheme) return make_error("deep-link configuration: a scheme is not a string");
    schemes.push_back(*scheme);
  }
  return schemes;
}

}  // namespace

DeepLink::DeepLink() {
  // The page command: the links of this launch as a list of texts, or null.
  add_command("get_current", [this](const core::AppHandle&, core::InvokeRequest& request) {
    // Null when no launch argument matched, or before initialize has run.
    if (!current_) return request.resolve_null();
    json::Array links;
    for (const url::Url& link : *current_) links.emplace_back(std::string(link.href()));
    request.resolve(json::Value(std::move(links)));
  });
}

DeepLink::DeepLink(std::vector<std::string> args) : DeepLink() {
  args_ = std::move(args);
}

Status DeepLink::initialize(core::AppHandle& app) {
  Result<std::vector<std::string>> schemes = configured_schemes(app.context().config);
  if (!schemes) return std::move(schemes).take_error();
  schemes_ = std::move(schemes).value();

  // Arguments given to the constructor replace the process's own arguments.
  const std::vector<std::string>& args = args_ ? *args_ : base::process_args();
  if (args.size() != 2) return {};
  Result<url::Url> link = url::parse(args[1]);
  // An argument that does not parse is not an error; the launch simply has no link.
  if (!link) return {};
  // The parser has lower-cased the scheme; the configured one is compared as written.
  if (std::find(schemes_.begin(), schemes_.end(), link->scheme()) == schemes_.end()) return {};

  // The text is copied before the URL is moved into current_.
  std::string href(link->href());
  current_ = std::vector<url::Url>{std::move(link).value()};
  // The payload has the same shape that get_current returns: a JSON array holding the one link
  // text.
  app.emit(kNewUrlEvent, json::write(json::Value::array({json::Value(href)})));
  return {};
}

}  // namespace framework::deep_link
