/*
 * Builds the program's fixed AppConfig from the constants in app_config.h, the identity constants
 * and the build settings, and adds JSON settings for two plugins, deep links and the updater. Each
 * call builds a new config; build_app_context calls it once per context.
 */
#include "context/app_config.h"

#include "context/build_settings.h"
#include "context/identity.h"

namespace brm::context {
namespace {

using framework::json::Value;

// Keyed by plugin name. Deep-link lists the one desktop scheme. The updater is active, shows a
// dialog, and takes its single endpoint and its public key from the build settings.
std::unordered_map<std::string, Value> plugin_config() {
  std::unordered_map<std::string, Value> plugins;
  plugins.emplace(
      "deep-link",
      Value::object({{"desktop", Value::object({{"schemes", Value::array({"brindlemarsh"})}})}}));
  plugins.emplace("updater", Value::object({{"active", true},
                                            {"dialog", true},
                                            {"endpoints", Value::array({BRM_UPDATE_ENDPOINT})},
                                            {"pubkey", BRM_UPDATE_PUBKEY}}));
  return plugins;
}

}  // namespace

framework::core::AppConfig build_app_config() {
  framework::core::AppConfig config;
  config.product_name = std::string(kProductName);
  config.version = std::string(kVersion);
  config.identifier = std::string(kIdentifier);
  config.csp = std::string(kContentSecurityPolicy);
  config.frontend_dist = std::string(kFrontendDist);
  // Copies every icon path, in the array's order.
  config.bundle_icons.assign(std::begin(kBundleIcons), std::end(kBundleIcons));
  config.windows.webview_install_mode = framework::core::WebviewInstallMode::download_bootstrapper;
  config.windows.webview_install_silent = true;
  config.windows.allow_downgrades = true;
  // Set last, from a map built fresh on each call.
  config.plugins = plugin_config();
  return config;
}

}  // namespace brm::context
