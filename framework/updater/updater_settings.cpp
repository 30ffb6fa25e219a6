/*
 * Validates the updater's plugin entry and copies its public key and endpoints into the settings,
 * leaving every other setting untouched.
 */
#include "framework/updater/updater_settings.h"

#include "framework/json/typed_reader.h"
#include "framework/url/url.h"

namespace framework::updater {

Status read_plugin_config(const json::Value* config, UpdaterSettings& settings) {
  static const json::Value kEmpty = json::Object{};
  // Missing or null configuration is read as {}, so the error becomes the missing pubkey rather
  // than a type error.
  if (!config || config->is_null()) config = &kEmpty;
  if (!config->if_object())
    return make_error(json::invalid_type(*config, "the updater's settings"));

  const json::Value* pubkey = config->find("pubkey");
  if (!pubkey) return make_error(json::missing_field("pubkey"));
  if (!pubkey->if_string()) return make_error(json::invalid_type(*pubkey, "a string"));
  settings.pubkey = *pubkey->if_string();

  // Clearing first means endpoints from an earlier read never survive, even when this entry has
  // none.
  settings.endpoints.clear();
  if (const json::Value* endpoints = config->find("endpoints");
      endpoints && !endpoints->is_null()) {
    const json::Array* list = endpoints->if_array();
    if (!list) return make_error(json::invalid_type(*endpoints, "a sequence"));
    for (const json::Value& item : *list) {
      const std::string* text = item.if_string();
      if (!text) return make_error(json::invalid_type(item, "a URL string"));
      auto address = url::parse(*text);
      if (!address) return std::move(address).take_error();
      if (address->scheme() != "https")
        return make_error(
            "The configured updater endpoint must use a secure protocol like `https`.");
      // The parsed href is stored, not the configured text, and a single non-https address fails
      // the whole read.
      settings.endpoints.emplace_back(address->href());
    }
  }
  if (settings.endpoints.empty()) return make_error("Updater does not have any endpoints set.");
  return {};
}

}  // namespace framework::updater
