#include "runtime/webkit/top_frame_filter.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <utility>

#include "runtime/webkit/host_log.h"

namespace runtime_webkit {
namespace {

constexpr const char* kFilterId = "brm-top-frame";
constexpr std::string_view kLogTarget = "runtime_webkit::top_frame_filter";

// The filter's own expression syntax: no alternation, so one rule per origin.
std::string expression_escaped(std::string_view text) {
  std::string out;
  for (char c : text) {
    if (std::strchr("\\^$.*+?()[]{}|", c)) out += '\\';
    out += c;
  }
  return out;
}

std::string json_string(std::string_view text) {
  std::string out = "\"";
  for (char c : text) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (static_cast<unsigned char>(c) < 0x20) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned char>(c));
      out += escaped;
    } else {
      out += c;
    }
  }
  return out + "\"";
}

std::string rule(std::string_view url_filter, std::string_view action) {
  return R"({"trigger":{"url-filter":)" + json_string(url_filter) +
         R"(,"resource-type":["document"],"load-context":["top-frame"]},"action":{"type":")" +
         std::string(action) + "\"}}";
}

struct Compile {
  WebviewWindow* w;
  GCancellable* cancel;  // a reference of its own: the window may be gone when compiling ends
  std::string dir;
  std::function<void()> on_ready;
};

void on_saved(GObject* source, GAsyncResult* result, gpointer data) {
  auto* compile = static_cast<Compile*>(data);
  auto* store = WEBKIT_USER_CONTENT_FILTER_STORE(source);
  GError* error = nullptr;
  WebKitUserContentFilter* filter =
      webkit_user_content_filter_store_save_finish(store, result, &error);
  // The compiled rules are mapped in memory; the program keeps no files of its own.
  std::error_code ignored;
  std::filesystem::remove_all(compile->dir, ignored);
  g_object_unref(store);

  if (!g_cancellable_is_cancelled(compile->cancel)) {
    if (filter) {
      WebKitUserContentManager* content =
          webkit_web_view_get_user_content_manager(compile->w->view);
      webkit_user_content_manager_remove_all_filters(content);
      webkit_user_content_manager_add_filter(content, filter);
      compile->on_ready();
    } else {
      // Nothing loads unfiltered: the window stays empty.
      log_error(kLogTarget, std::string("cannot compile the top-frame filter: ") +
                                (error ? error->message : "unknown error"));
    }
  }
  if (filter) webkit_user_content_filter_unref(filter);
  g_clear_error(&error);
  g_object_unref(compile->cancel);
  delete compile;
}

}  // namespace

std::string origin_of(std::string_view uri) {
  GUri* parsed =
      g_uri_parse(std::string(uri).c_str(),
                  GUriFlags(G_URI_FLAGS_ENCODED | G_URI_FLAGS_SCHEME_NORMALIZE), nullptr);
  if (!parsed) return "";
  std::string origin;
  const char* host = g_uri_get_host(parsed);
  if (host && *host) {
    origin.append(g_uri_get_scheme(parsed)).append("://");
    // GUri gives an IPv6 address without its brackets.
    if (std::strchr(host, ':'))
      origin.append("[").append(host).append("]");
    else
      origin.append(host);
    // WebKit leaves default ports out of the address it matches.
    std::string_view scheme = g_uri_get_scheme(parsed);
    int port = g_uri_get_port(parsed);
    bool default_port = (scheme == "http" && port == 80) || (scheme == "https" && port == 443);
    if (port != -1 && !default_port) origin.append(":").append(std::to_string(port));
  }
  g_uri_unref(parsed);
  return origin;
}

std::string top_frame_rules(const std::vector<std::string>& origins) {
  std::string rules = std::string("[").append(rule("^https?://", "block"));
  for (const auto& origin : origins) {
    auto scheme_end = origin.find("://");
    if (scheme_end == std::string::npos) continue;
    // Credentials before the host do not change the origin; the ending keeps
    // http://host:80 from also letting http://host:8080 through.
    std::string expression = std::string("^")
                                 .append(expression_escaped(origin.substr(0, scheme_end + 3)))
                                 .append("([^/?#@]*@)?")
                                 .append(expression_escaped(origin.substr(scheme_end + 3)))
                                 .append("[/?#]");
    rules.append(",").append(rule(expression, "ignore-previous-rules"));
  }
  return rules + "]";
}

void filter_top_frame(WebviewWindow& w, std::function<void()> on_ready) {
  char* dir = g_dir_make_tmp("brm-filter-XXXXXX", nullptr);
  if (!dir) {
    log_error(kLogTarget, "cannot make a folder for the top-frame filter");
    return;
  }
  if (w.filter_cancel) g_cancellable_cancel(w.filter_cancel);
  g_clear_object(&w.filter_cancel);
  w.filter_cancel = g_cancellable_new();
  auto* compile =
      new Compile{&w, G_CANCELLABLE(g_object_ref(w.filter_cancel)), dir, std::move(on_ready)};
  g_free(dir);
  std::string rules = top_frame_rules(w.allowed_origins);
  GBytes* source = g_bytes_new(rules.data(), rules.size());
  webkit_user_content_filter_store_save(webkit_user_content_filter_store_new(compile->dir.c_str()),
                                        kFilterId, source, compile->cancel, on_saved, compile);
  g_bytes_unref(source);
}

}  // namespace runtime_webkit
