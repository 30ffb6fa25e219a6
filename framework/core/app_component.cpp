/*
 * Registers the page commands of the core's "app" area in its constructor: the application's
 * identity from the context's config, the framework's version and bundle kind as constants, and
 * listener commands that answer null.
 */
#include "framework/core/app_component.h"

#include "framework/core/app.h"

namespace framework::core {

AppComponent::AppComponent() {
  // The config is read through the handle at each call, never kept in the component.
  add_command("version", [](const AppHandle& app, InvokeRequest& request) {
    request.resolve(app.context().config.version);
  });
  add_command("name", [](const AppHandle& app, InvokeRequest& request) {
    request.resolve(app.context().config.product_name);
  });
  add_command("identifier", [](const AppHandle& app, InvokeRequest& request) {
    request.resolve(app.context().config.identifier);
  });
  add_command("toolkit_version",
              [](const AppHandle&, InvokeRequest& request) { request.resolve(kFrameworkVersion); });
  add_command("bundle_type",
              [](const AppHandle&, InvokeRequest& request) { request.resolve(kBundleType); });
  // Answers true on every call, without asking the runtime.
  add_command("supports_multiple_windows",
              [](const AppHandle&, InvokeRequest& request) { request.resolve(true); });
  // The application raises no app-level events for pages to hear yet.
  add_command("register_listener",
              [](const AppHandle&, InvokeRequest& request) { request.resolve_null(); });
  add_command("remove_listener",
              [](const AppHandle&, InvokeRequest& request) { request.resolve_null(); });
}

}  // namespace framework::core
