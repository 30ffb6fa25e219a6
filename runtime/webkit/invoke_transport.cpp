#include "runtime/webkit/invoke_transport.h"

#include <memory>
#include <string>
#include <utility>

#include "framework/json/writer.h"
#include "runtime/webkit/invoke_script.h"

// A script-message handler with a reply: the round trip measured fastest here (bench/ipc).
// The handler is reachable from every frame's main world, so each call must carry the
// launch's invocation key, which only the top-level document's invoke function holds; the
// origin is the address of the document the view last committed, never what the page says.

namespace runtime_webkit {
namespace {

constexpr const char* kPageHandler = "brmInvoke";
constexpr const char* kComponentWorld = "brm-components";
constexpr const char* kComponentHandler = "brmComponentInvoke";

std::string string_property(JSCValue* object, const char* name) {
  JSCValue* value = jsc_value_object_get_property(object, name);
  std::string out;
  if (jsc_value_is_string(value)) {
    char* text = jsc_value_to_string(value);
    out = text;
    g_free(text);
  }
  g_object_unref(value);
  return out;
}

bool bool_property(JSCValue* object, const char* name) {
  JSCValue* value = jsc_value_object_get_property(object, name);
  bool out = jsc_value_is_boolean(value) && jsc_value_to_boolean(value);
  g_object_unref(value);
  return out;
}

std::string bytes_property(JSCValue* object, const char* name) {
  JSCValue* value = jsc_value_object_get_property(object, name);
  std::string out;
  if (jsc_value_is_typed_array(value)) {
    gsize size = 0;
    auto* data = static_cast<const char*>(jsc_value_typed_array_get_data(value, &size));
    if (data) out.assign(data, size);
  }
  g_object_unref(value);
  return out;
}

// Holds the reply and its context until the framework has answered, or dropped the call.
struct Reply {
  Reply(WebKitScriptMessageReply* r, JSCContext* c)
      : reply(webkit_script_message_reply_ref(r)), context(JSC_CONTEXT(g_object_ref(c))) {}
  Reply(const Reply&) = delete;
  Reply& operator=(const Reply&) = delete;
  WebKitScriptMessageReply* reply;
  JSCContext* context;
  ~Reply() {
    webkit_script_message_reply_unref(reply);
    g_object_unref(context);
  }
};

gboolean take_call(JSCValue* message, WebKitScriptMessageReply* reply, WebviewWindow& w,
                   bool from_components) {
  if (!jsc_value_is_object(message) || !w.callbacks.on_ipc) return FALSE;
  framework::IpcCall call;
  call.invoke_key = string_property(message, "key");
  call.key = string_property(message, "command");
  call.raw = bool_property(message, "raw");
  call.payload =
      call.raw ? bytes_property(message, "payload") : string_property(message, "payload");
  call.page_uri = w.committed_uri;
  call.from_component_script = from_components;
  auto holder = std::make_shared<Reply>(reply, jsc_value_get_context(message));
  call.respond = [holder](bool ok, std::string json) {
    std::string answer = ok ? "{\"status\":\"ok\",\"value\":" : "{\"status\":\"error\",\"value\":";
    answer.append(json).append("}");
    JSCValue* value = jsc_value_new_string(holder->context, answer.c_str());
    webkit_script_message_reply_return_value(holder->reply, value);
    g_object_unref(value);
  };
  w.callbacks.on_ipc(std::move(call));
  return TRUE;
}

gboolean on_page_call(WebKitUserContentManager*, JSCValue* message, WebKitScriptMessageReply* reply,
                      gpointer data) {
  return take_call(message, reply, *static_cast<WebviewWindow*>(data), false);
}

gboolean on_component_call(WebKitUserContentManager*, JSCValue* message,
                           WebKitScriptMessageReply* reply, gpointer data) {
  return take_call(message, reply, *static_cast<WebviewWindow*>(data), true);
}

void on_load_changed(WebKitWebView* view, WebKitLoadEvent event, gpointer data) {
  if (event != WEBKIT_LOAD_COMMITTED) return;
  const char* uri = webkit_web_view_get_uri(view);
  static_cast<WebviewWindow*>(data)->committed_uri = uri ? uri : "";
}

std::string invoke_script(const char* handler, const std::string& key) {
  std::string script = "(";
  script.append(kInvokeScript).append(")(");
  framework::json::quote_to(script, handler);
  script.append(",");
  framework::json::quote_to(script, key);
  script.append(");");
  return script;
}

void add_script(WebKitUserContentManager* content, const std::string& source, const char* world) {
  WebKitUserScript* script =
      world ? webkit_user_script_new_for_world(source.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                               WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, world,
                                               nullptr, nullptr)
            : webkit_user_script_new(source.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                     WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
  webkit_user_content_manager_add_script(content, script);
  webkit_user_script_unref(script);
}

}  // namespace

void attach_invoke_transport(WebviewWindow& w, const framework::WebviewWindowSettings& settings) {
  WebKitUserContentManager* content = webkit_web_view_get_user_content_manager(w.view);
  add_script(content, invoke_script(kPageHandler, settings.invoke_key), nullptr);
  g_signal_connect(content,
                   (std::string("script-message-with-reply-received::") + kPageHandler).c_str(),
                   G_CALLBACK(on_page_call), &w);
  webkit_user_content_manager_register_script_message_handler_with_reply(content, kPageHandler,
                                                                         nullptr);
  if (!settings.component_scripts.empty()) {
    add_script(content, invoke_script(kComponentHandler, settings.invoke_key), kComponentWorld);
    for (const std::string& script : settings.component_scripts)
      add_script(content, script, kComponentWorld);
    g_signal_connect(
        content, (std::string("script-message-with-reply-received::") + kComponentHandler).c_str(),
        G_CALLBACK(on_component_call), &w);
    webkit_user_content_manager_register_script_message_handler_with_reply(
        content, kComponentHandler, kComponentWorld);
  }
  g_signal_connect(w.view, "load-changed", G_CALLBACK(on_load_changed), &w);
}

}  // namespace runtime_webkit
