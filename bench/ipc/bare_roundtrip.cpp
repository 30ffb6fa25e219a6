// The two WebKit mechanisms a page could reach the program by, measured bare: a script
// message with a reply, and a request of a custom URI scheme. The page awaits each call
// before the next; prints one JSON line with the mean round trip of each, in microseconds.
//
// usage: bare-ipc-roundtrip [calls]
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// The one reply both mechanisms return: on_call hands it back as a string and serve sends it as
// the body of /call, and the page JSON.parses every answer, so it must stay valid JSON.
constexpr const char* kAnswer = R"({"status":"ok","value":null})";

// Answers each "call" message with kAnswer, made as a string in the message's own JavaScript
// context, whatever the payload held; returning TRUE tells WebKit the handler has taken charge of
// the reply.
gboolean on_call(WebKitUserContentManager*, JSCValue* message, WebKitScriptMessageReply* reply,
                 gpointer) {
  JSCValue* answer = jsc_value_new_string(jsc_value_get_context(message), kAnswer);
  webkit_script_message_reply_return_value(reply, answer);
  g_object_unref(answer);
  return TRUE;
}

// Takes the page's one "done" message, which is the JSON summary, and prints it as the program's
// only output line; it flushes before quitting the main loop so a reader on a pipe sees the line
// before main returns 0.
void on_done(WebKitUserContentManager*, WebKitJavascriptResult* result, gpointer) {
  char* text = jsc_value_to_string(webkit_javascript_result_get_js_value(result));
  std::printf("%s\n", text);
  std::fflush(stdout);
  g_free(text);
  gtk_main_quit();
}

// The call count is written into the script. Each mechanism gets 200 unmeasured warm-up calls,
// then `calls` awaited ones, and the mean is elapsed milliseconds * 1000 / calls: 500 ms over
// 10000 calls gives 50 microseconds.
std::string page(int calls) {
  return R"(<!doctype html><script>
const calls = )" +
         std::to_string(calls) + R"(;
const args = JSON.stringify({state: {active: true, muted: false}});
const message = () => window.webkit.messageHandlers.call.postMessage(
    {token: 'k', command: 'desktop_sync_tray_call_state', raw: false, payload: args});
const scheme = () => fetch('brmbench://host/call', {method: 'POST', body: args})
    .then((r) => r.text());
async function measure(call) {
  for (let i = 0; i < 200; i++) await call();
  const start = performance.now();
  for (let i = 0; i < calls; i++) JSON.parse(await call());
  return (performance.now() - start) * 1000 / calls;
}
addEventListener('load', async () => {
  const message_us = await measure(message);
  const scheme_us = await measure(scheme);
  window.webkit.messageHandlers.done.postMessage(JSON.stringify({calls, message_us, scheme_us}));
});
</script>)";
}

// Path /call gets kAnswer as JSON, and every other path, including the root the view loads, gets
// the page. The body is duplicated with g_strdup and the stream frees its own copy with g_free, so
// the request never points into html.
void serve(WebKitURISchemeRequest* request, gpointer data) {
  const std::string& html = *static_cast<std::string*>(data);
  const char* path = webkit_uri_scheme_request_get_path(request);
  bool call = path && std::string(path) == "/call";
  const char* body = call ? kAnswer : html.c_str();
  GInputStream* stream = g_memory_input_stream_new_from_data(g_strdup(body), -1, g_free);
  webkit_uri_scheme_request_finish(request, stream, -1, call ? "application/json" : "text/html");
  g_object_unref(stream);
}

}  // namespace

int main(int argc, char** argv) {
  gtk_init(&argc, &argv);
  int calls = argc > 1 ? std::atoi(argv[1]) : 10000;
  // Static because its address is the scheme handler's user data, which serve reads on every
  // request for as long as the loop runs.
  static std::string html = page(calls);
  WebKitWebContext* context = webkit_web_context_get_default();
  webkit_web_context_register_uri_scheme(context, "brmbench", serve, &html, nullptr);
  webkit_security_manager_register_uri_scheme_as_secure(
      webkit_web_context_get_security_manager(context), "brmbench");

  WebKitUserContentManager* content = webkit_user_content_manager_new();
  g_signal_connect(content, "script-message-with-reply-received::call", G_CALLBACK(on_call),
                   nullptr);
  // Registered with reply, so the page's postMessage yields a promise that on_call's answer
  // resolves; the signal is connected first so no message arrives without a handler.
  webkit_user_content_manager_register_script_message_handler_with_reply(content, "call", nullptr);
  g_signal_connect(content, "script-message-received::done", G_CALLBACK(on_done), nullptr);
  webkit_user_content_manager_register_script_message_handler(content, "done");

  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_title(GTK_WINDOW(window), "Bare IPC");
  gtk_window_set_default_size(GTK_WINDOW(window), 400, 300);
  GtkWidget* view =
      GTK_WIDGET(g_object_new(WEBKIT_TYPE_WEB_VIEW, "user-content-manager", content, nullptr));
  gtk_container_add(GTK_CONTAINER(window), view);
  webkit_web_view_load_uri(WEBKIT_WEB_VIEW(view), "brmbench://host/");
  gtk_widget_show_all(window);
  gtk_main();
  return 0;
}
