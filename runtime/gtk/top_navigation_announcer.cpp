#include "runtime/gtk/top_navigation_announcer.h"

#include <string>

#include "runtime/gtk/navigation_policy.h"
#include "runtime/gtk/top_navigation_announcer_script.h"

namespace runtime_gtk {
namespace {

constexpr const char* kWorld = "brm-top-navigation";
constexpr const char* kHandler = "brmTopNavigation";

void on_announcement(WebKitUserContentManager*, WebKitJavascriptResult* result, gpointer data) {
  JSCValue* value = webkit_javascript_result_get_js_value(result);
  if (!jsc_value_is_string(value)) return;
  char* url = jsc_value_to_string(value);
  expect_top_level(*static_cast<WebviewWindow*>(data), url);
  g_free(url);
}

}  // namespace

void attach_top_navigation_announcer(WebviewWindow& w) {
  WebKitUserContentManager* content = webkit_web_view_get_user_content_manager(w.view);
  WebKitUserScript* script = webkit_user_script_new_for_world(
      kTopNavigationAnnouncerScript, WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
      WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, kWorld, nullptr, nullptr);
  webkit_user_content_manager_add_script(content, script);
  webkit_user_script_unref(script);
  g_signal_connect(content, (std::string("script-message-received::") + kHandler).c_str(),
                   G_CALLBACK(on_announcement), &w);
  webkit_user_content_manager_register_script_message_handler_in_world(content, kHandler, kWorld);
}

}  // namespace runtime_gtk
