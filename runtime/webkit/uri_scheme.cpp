/*
 * Serves a custom URI scheme from a framework handler. register_uri_scheme copies the handler to
 * the heap, registers it on the default web context together with a deleter, and marks the scheme
 * as secure. For each request, on_scheme_request calls the handler with the address and turns the
 * returned status, MIME type, headers and body into a WebKit response that finishes the request at
 * once.
 */
#include "runtime/webkit/uri_scheme.h"

#include <webkit2/webkit2.h>

#include <exception>
#include <utility>

namespace runtime::webkit {

namespace {

void on_scheme_request(WebKitURISchemeRequest* request, gpointer data) {
  auto& handler = *static_cast<framework::core::SchemeHandler*>(data);
  const char* uri = webkit_uri_scheme_request_get_uri(request);
  framework::core::SchemeResponse answer;
  try {
    // A request without an address is passed to the handler as an empty string.
    answer = handler(uri ? uri : "");
  } catch (...) {
    // Nothing may unwind through WebKit's frames; the page gets a plain failure instead.
    answer = framework::core::SchemeResponse{500, "text/plain", {}, {}};
  }

  // g_bytes_new copies the body, so the stream does not depend on answer staying alive.
  g_autoptr(GBytes) bytes = g_bytes_new(answer.body.data(), answer.body.size());
  g_autoptr(GInputStream) stream = g_memory_input_stream_new_from_bytes(bytes);
  g_autoptr(WebKitURISchemeResponse) response =
      webkit_uri_scheme_response_new(stream, static_cast<gint64>(answer.body.size()));
  webkit_uri_scheme_response_set_status(response, static_cast<guint>(answer.status), nullptr);
  webkit_uri_scheme_response_set_content_type(response, answer.mime_type.c_str());
  g_autoptr(SoupMessageHeaders) headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  for (const auto& [name, value] : answer.headers) {
    soup_message_headers_append(headers, name.c_str(), value.c_str());
  }
  // The headers are handed over with g_steal_pointer, so g_autoptr does not free them again at
  // scope exit.
  webkit_uri_scheme_response_set_http_headers(response, g_steal_pointer(&headers));
  webkit_uri_scheme_request_finish_with_response(request, response);
}

}  // namespace

void register_uri_scheme(const std::string& scheme, framework::core::SchemeHandler handler) {
  // Registering on the default context gives the scheme to every view created on that context.
  WebKitWebContext* context = webkit_web_context_get_default();
  webkit_web_context_register_uri_scheme(
      context, scheme.c_str(), &on_scheme_request,
      new framework::core::SchemeHandler(std::move(handler)),
      [](gpointer data) { delete static_cast<framework::core::SchemeHandler*>(data); });
  // Local content is the program's own: a secure context, like an https page.
  webkit_security_manager_register_uri_scheme_as_secure(
      webkit_web_context_get_security_manager(context), scheme.c_str());
}

}  // namespace runtime::webkit
