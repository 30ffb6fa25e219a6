// The road of every page command: the invoke token, the access check, the arguments, then
// the component or the program's command handler.
#include <sys/random.h>

#include <cstdint>
#include <utility>

#include "framework/core/app_core.h"
#include "framework/core/local_content_address.h"
#include "framework/json/reader.h"
#include "framework/json/writer.h"
#include "framework/text/unicode_text.h"
#include "framework/url/url.h"

namespace framework::core {
namespace {

constexpr std::string_view kPluginPrefix = "plugin:";

// Compares all of both texts, so the time taken says nothing of where they differ.
bool same_token(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  unsigned char diff = 0;
  for (std::size_t i = 0; i < a.size(); ++i) diff |= static_cast<unsigned char>(a[i] ^ b[i]);
  return diff == 0;
}

std::string not_found(std::string_view key) {
  std::string text = "Command ";
  text.append(key).append(" not found");
  return text;
}

}  // namespace

std::string make_invoke_token() {
  std::uint8_t bytes[16];
  std::size_t filled = 0;
  while (filled < sizeof bytes) {
    ssize_t n = getrandom(bytes + filled, sizeof bytes - filled, 0);
    if (n > 0) filled += static_cast<std::size_t>(n);
  }
  static constexpr char kHex[] = "0123456789abcdef";
  std::string token;
  for (std::uint8_t b : bytes) {
    token += kHex[b >> 4];
    token += kHex[b & 0xF];
  }
  return token;
}

void AppCore::handle_call(const AppHandle& app, const std::string& label, IpcCall call) {
  if (!same_token(call.invoke_token, invoke_token)) return;  // not from our invoke function
  // The invoke function sends JavaScript strings, which arrive as UTF-8; anything else is not
  // from it, and could not be named in a JSON answer.
  if (!text::is_valid_utf8(call.key)) return;
  auto respond = [answer = std::move(call.respond)](Result<std::string> result) {
    if (!answer) return;
    if (result) {
      answer(true, std::move(result).value());
    } else {
      answer(false, json::quote(result.error()));
    }
  };

  // Local exactly when the web view shows the local-content scheme; any other address is
  // remote, and one that does not parse can match no grant.
  Result<url::Url> page = url::parse(call.page_uri);
  bool local = page && page->scheme() == kLocalContentScheme;
  Status admitted = (local || page)
                        ? context.access_authority.check(
                              call.key, label, label,
                              local ? acl::CallOrigin::local() : acl::CallOrigin::remote(*page))
                        : make_error(acl::refusal_text(call.key));

  InvokeRequest request;
  request.key = std::move(call.key);
  request.window_label = label;
  request.webview_label = label;
  request.raw_body = call.raw;
  if (admitted && !call.body_error.empty()) {
    respond(make_error(call.body_error));
    return;
  }
  if (call.raw) {
    request.body = std::move(call.payload);
  } else if (admitted || call.from_component_script) {
    // Nested deeper than the reader's bound, or not JSON at all: refused, never read on.
    Result<json::Value> args = json::parse(call.payload.empty() ? "null" : call.payload);
    if (args) {
      request.args = std::move(args).value();
    } else if (admitted) {
      respond(make_error("invalid arguments of command " + request.key + ": " + args.error()));
      return;
    }
  }

  Component* component = nullptr;
  bool plugin = request.key.compare(0, kPluginPrefix.size(), kPluginPrefix) == 0;
  if (plugin) {
    std::string_view rest = std::string_view(request.key).substr(kPluginPrefix.size());
    std::size_t bar = rest.find('|');
    if (bar != std::string_view::npos) {
      for (auto& c : components)
        if (c->name() == rest.substr(0, bar)) component = c.get();
      request.command = std::string(rest.substr(bar + 1));
    }
  } else {
    request.command = request.key;
  }

  if (!admitted) {
    respond(std::move(admitted).take_error());
    if (call.from_component_script && component) {
      request.respond = [](Result<std::string>) {};
      component->on_script_call_refused(app, request);
    }
    return;
  }

  request.respond = std::move(respond);
  if (plugin) {
    const Component::Command* body = component ? component->find_command(request.command) : nullptr;
    if (!body) {
      request.reject(not_found(request.key));
      return;
    }
    (*body)(app, request);
    return;
  }
  if (!invoke_handler || !invoke_handler(app, request)) request.reject(not_found(request.key));
}

}  // namespace framework::core
