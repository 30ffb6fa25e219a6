#include "runtime/webkit/invoke_transport.h"

#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "framework/json/reader.h"
#include "framework/json/writer.h"
#include "runtime/gtk/object_ref.h"
#include "runtime/webkit/invoke_relay_script.h"
#include "runtime/webkit/invoke_script.h"

// A script-message handler with a reply: the round trip measured fastest here (bench/ipc).
// The page's handler is registered in a private script world, never in the main one: the
// engine converts a posted value for the program before any handler can refuse it, so a frame
// that could post to it could stall the main thread for as long as it liked. Each call still
// carries the launch's invoke token, which only the scripts of the private worlds hold; the
// origin is the address of the document the view last committed, never what the page says.

namespace runtime::webkit {
namespace {

constexpr const char* kPageWorld = "brm-invoke";
constexpr const char* kPageHandler = "brmInvoke";
constexpr const char* kComponentWorld = "brm-components";
constexpr const char* kComponentHandler = "brmComponentInvoke";

// A string property read whole, NULs included; nullopt when it is no string, or holds a lone
// surrogate (the engine's UTF-8 conversion stops there, so its text would be cut short).
std::optional<std::string> string_property(JSCValue* object, const char* name) {
  g_autoptr(JSCValue) value = jsc_value_object_get_property(object, name);
  if (!jsc_value_is_string(value)) return std::nullopt;
  // The engine's JSON text escapes NULs and lone surrogates in ASCII; the reader refuses the
  // latter.
  g_autofree char* quoted = jsc_value_to_json(value, 0);
  if (!quoted) return std::nullopt;
  framework::Result<framework::json::Value> text = framework::json::parse(quoted);
  if (!text || !text->if_string()) return std::nullopt;
  return *text->if_string();
}

// The JSON text of the arguments, NULs included, in one copy: the invoke function's JSON text
// escapes every NUL and lone surrogate, so nothing is lost here.
std::string text_property(JSCValue* object, const char* name) {
  g_autoptr(JSCValue) value = jsc_value_object_get_property(object, name);
  if (!jsc_value_is_string(value)) return "";
  g_autoptr(GBytes) bytes = jsc_value_to_string_as_bytes(value);
  gsize size = 0;
  auto* data = static_cast<const char*>(g_bytes_get_data(bytes, &size));
  return data ? std::string(data, size) : std::string();
}

bool bool_property(JSCValue* object, const char* name) {
  g_autoptr(JSCValue) value = jsc_value_object_get_property(object, name);
  return jsc_value_is_boolean(value) && jsc_value_to_boolean(value);
}

// The raw body, sent as base64 text; refused unread when its text is longer than the largest
// body's, so a page that bypasses the invoke function's check is still bounded.
void take_body(JSCValue* object, framework::core::IpcCall& call) {
  g_autoptr(JSCValue) value = jsc_value_object_get_property(object, "payload");
  if (!jsc_value_is_string(value)) {
    call.body_error = "the raw argument body is not base64 text";
    return;
  }
  g_autoptr(GBytes) text = jsc_value_to_string_as_bytes(value);
  gsize size = 0;
  auto* data = static_cast<const char*>(g_bytes_get_data(text, &size));
  constexpr std::size_t kMaxText = (framework::core::kMaxRawBody + 2) / 3 * 4;
  if (size > kMaxText) {
    call.body_error = "the raw argument body is over the limit of " +
                      std::to_string(framework::core::kMaxRawBody) + " bytes";
    return;
  }
  // GLib asks for room for three bytes more than the whole quartets give.
  call.payload.resize(size / 4 * 3 + 3);
  gint state = 0;
  guint save = 0;
  gsize written =
      size ? g_base64_decode_step(data, size, reinterpret_cast<guchar*>(call.payload.data()),
                                  &state, &save)
           : 0;
  call.payload.resize(written);
}

// Holds the reply and its context until the framework has answered, or dropped the call.
struct Reply {
  Reply(WebKitScriptMessageReply* r, JSCContext* c)
      : reply(webkit_script_message_reply_ref(r), &webkit_script_message_reply_unref),
        context(gtk::ObjectRef<JSCContext>::add(c)) {}
  std::unique_ptr<WebKitScriptMessageReply, decltype(&webkit_script_message_reply_unref)> reply;
  gtk::ObjectRef<JSCContext> context;
};

// An expression calling one end of the relay script: `client` with nothing, `post` and `relay`
// with a handler's name and the invoke token.
std::string relay_end(const char* end, const char* handler = nullptr,
                      const std::string& token = {}) {
  std::string call = "(";
  call.append(kInvokeRelayScript).append(").").append(end).append("(");
  if (handler) {
    framework::json::quote_to(call, handler);
    call.append(",");
    framework::json::quote_to(call, token);
  }
  return call.append(")");
}

// The invoke function's script; `send` is an expression for the function that carries its calls.
std::string invoke_script(const std::string& send) {
  std::string script = "(";
  script.append(kInvokeScript).append(")(").append(send).append(",");
  return script.append(std::to_string(framework::core::kMaxRawBody)).append(");");
}

void add_script(WebKitUserContentManager* content, const std::string& source, const char* world) {
  std::unique_ptr<WebKitUserScript, decltype(&webkit_user_script_unref)> script(
      world ? webkit_user_script_new_for_world(source.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                               WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, world,
                                               nullptr, nullptr)
            : webkit_user_script_new(source.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                     WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr),
      &webkit_user_script_unref);
  webkit_user_content_manager_add_script(content, script.get());
}

std::string reply_signal(const char* handler) {
  return std::string("script-message-with-reply-received::") + handler;
}

}  // namespace

InvokeTransport::InvokeTransport(WebKitWebView* view,
                                 const framework::core::WebviewWindowSettings& settings,
                                 Take on_ipc)
    : view_(view), on_ipc_(std::move(on_ipc)) {
  WebKitUserContentManager* content = webkit_web_view_get_user_content_manager(view);
  add_script(content, invoke_script(relay_end("client")), nullptr);
  add_script(content, relay_end("relay", kPageHandler, settings.invoke_token) + ";", kPageWorld);
  signals_.push_back(gtk::SignalConnection::connect<&InvokeTransport::on_page_call>(
      content, reply_signal(kPageHandler).c_str(), this));
  webkit_user_content_manager_register_script_message_handler_with_reply(content, kPageHandler,
                                                                         kPageWorld);
  if (!settings.component_scripts.empty()) {
    add_script(content, invoke_script(relay_end("post", kComponentHandler, settings.invoke_token)),
               kComponentWorld);
    for (const std::string& script : settings.component_scripts)
      add_script(content, script, kComponentWorld);
    signals_.push_back(gtk::SignalConnection::connect<&InvokeTransport::on_component_call>(
        content, reply_signal(kComponentHandler).c_str(), this));
    webkit_user_content_manager_register_script_message_handler_with_reply(
        content, kComponentHandler, kComponentWorld);
  }
  signals_.push_back(gtk::SignalConnection::connect<&InvokeTransport::on_load_changed>(
      view, "load-changed", this));
}

gboolean InvokeTransport::take_call(JSCValue* message, WebKitScriptMessageReply* reply,
                                    bool from_components) {
  if (!jsc_value_is_object(message) || !on_ipc_) return FALSE;
  framework::core::IpcCall call;
  std::optional<std::string> token = string_property(message, "token");
  std::optional<std::string> key = string_property(message, "command");
  // A key that cannot be read whole is never shortened into another one: the call is dropped.
  if (!token || !key) return FALSE;
  call.invoke_token = std::move(*token);
  call.key = std::move(*key);
  call.raw = bool_property(message, "raw");
  if (call.raw) {
    take_body(message, call);
  } else {
    call.payload = text_property(message, "payload");
  }
  call.page_uri = committed_uri_;
  call.from_component_script = from_components;
  auto holder = std::make_shared<Reply>(reply, jsc_value_get_context(message));
  call.respond = [holder](bool ok, std::string json) {
    std::string answer = ok ? "{\"status\":\"ok\",\"value\":" : "{\"status\":\"error\",\"value\":";
    answer.append(json).append("}");
    g_autoptr(JSCValue) value = jsc_value_new_string(holder->context.get(), answer.c_str());
    webkit_script_message_reply_return_value(holder->reply.get(), value);
  };
  on_ipc_(std::move(call));
  return TRUE;
}

gboolean InvokeTransport::on_page_call(JSCValue* message, WebKitScriptMessageReply* reply) {
  return take_call(message, reply, false);
}

gboolean InvokeTransport::on_component_call(JSCValue* message, WebKitScriptMessageReply* reply) {
  return take_call(message, reply, true);
}

void InvokeTransport::on_load_changed(WebKitLoadEvent event) {
  if (event != WEBKIT_LOAD_COMMITTED) return;
  const char* uri = webkit_web_view_get_uri(view_);
  committed_uri_ = uri ? uri : "";
}

}  // namespace runtime::webkit
