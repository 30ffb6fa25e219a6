/*
 * Builds a WebKit content-filter rule list that stops every http and https top-frame document and
 * then lets a given set of origins through again, compiles it with a filter store in a fresh
 * temporary folder, and swaps the result into the user content manager. apply starts an
 * asynchronous save whose state lives in a heap Compile that on_saved takes back. Each apply
 * cancels the cancellable of the one before, and the destructor cancels it too, so only the latest
 * compile installs rules or calls on_done. origin_of reduces an address to the scheme, host and
 * port form that the rules match.
 */
#include "runtime/webkit/top_frame_filter.h"

#include <cstring>
#include <filesystem>
#include <memory>
#include <utility>

#include "framework/json/writer.h"
#include "runtime/webkit/host_log.h"

namespace runtime::webkit {
namespace {

constexpr const char* kFilterId = "brm-top-frame";
constexpr std::string_view kLogTarget = "runtime::webkit::top_frame_filter";

// The filter's own expression syntax: no alternation, so one rule per origin.
std::string expression_escaped(std::string_view text) {
  std::string out;
  for (char c : text) {
    // Each character that the expression syntax treats specially gets a backslash, so "a.b"
    // becomes "a\.b" and a dot in a host matches only a dot.
    if (std::strchr("\\^$.*+?()[]{}|", c)) out += '\\';
    out += c;
  }
  return out;
}

std::string rule(std::string_view url_filter, std::string_view action) {
  std::string out = R"({"trigger":{"url-filter":)";
  framework::json::quote_to(out, url_filter);
  out.append(R"(,"resource-type":["document"],"load-context":["top-frame"]},"action":{"type":)");
  framework::json::quote_to(out, action);
  return out.append("}}");
}

}  // namespace

// Lives until the save ends. It holds a reference of its own to the cancellable, as the filter
// may be gone by then.
struct TopFrameFilter::Compile {
  // Read only after on_saved has checked cancellation, which a destroyed or replaced filter has
  // already triggered.
  TopFrameFilter* filter;
  gtk::ObjectRef<GCancellable> cancel;
  gtk::ObjectRef<WebKitUserContentFilterStore> store;
  // The temporary folder of this compile's store, removed in on_saved whatever the outcome.
  std::string dir;
  std::function<void(bool)> on_done;
};

std::string origin_of(std::string_view uri) {
  g_autoptr(GUri) parsed =
      g_uri_parse(std::string(uri).c_str(),
                  GUriFlags(G_URI_FLAGS_ENCODED | G_URI_FLAGS_SCHEME_NORMALIZE), nullptr);
  // An address that does not parse yields an empty origin, and so does one without a host, such as
  // "mailto:x".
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
  return origin;
}

std::string top_frame_rules(const std::vector<std::string>& origins) {
  std::string rules = std::string("[").append(rule("^https?://", "block"));
  for (const auto& origin : origins) {
    auto scheme_end = origin.find("://");
    // An entry without "://" cannot be split into scheme and host, so it adds no rule.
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

TopFrameFilter::~TopFrameFilter() {
  // A save still running then finds its cancellable cancelled and returns before it touches this
  // object.
  if (cancel_.get()) g_cancellable_cancel(cancel_.get());
}

void TopFrameFilter::apply(const std::vector<std::string>& origins,
                           std::function<void(bool)> on_done) {
  // Each apply gets a folder of its own, so saves that overlap never share a store path.
  g_autofree char* dir = g_dir_make_tmp("brm-filter-XXXXXX", nullptr);
  if (!dir) {
    log_error(kLogTarget, "cannot make a folder for the top-frame filter");
    on_done(false);
    return;
  }
  // Cancels the earlier compile first; its on_saved then returns without calling its on_done, so
  // older rules can never replace newer ones.
  if (cancel_.get()) g_cancellable_cancel(cancel_.get());
  cancel_ = gtk::ObjectRef<GCancellable>(g_cancellable_new());
  auto compile = std::make_unique<Compile>(Compile{
      this, gtk::ObjectRef<GCancellable>::add(cancel_.get()),
      gtk::ObjectRef<WebKitUserContentFilterStore>(webkit_user_content_filter_store_new(dir)), dir,
      std::move(on_done)});
  std::string rules = top_frame_rules(origins);
  g_autoptr(GBytes) source = g_bytes_new(rules.data(), rules.size());
  WebKitUserContentFilterStore* store = compile->store.get();
  GCancellable* cancel = compile->cancel.get();
  // The compile is on_saved's from here on.
  webkit_user_content_filter_store_save(store, kFilterId, source, cancel, on_saved,
                                        compile.release());
}

void TopFrameFilter::on_saved(GObject* source, GAsyncResult* result, gpointer data) {
  // Takes ownership back, so the Compile is freed on every return path below.
  std::unique_ptr<Compile> compile(static_cast<Compile*>(data));
  g_autoptr(GError) error = nullptr;
  std::unique_ptr<WebKitUserContentFilter, decltype(&webkit_user_content_filter_unref)> filter(
      webkit_user_content_filter_store_save_finish(WEBKIT_USER_CONTENT_FILTER_STORE(source), result,
                                                   &error),
      &webkit_user_content_filter_unref);
  // The compiled rules are mapped in memory; the program keeps no files of its own.
  std::error_code ignored;
  std::filesystem::remove_all(compile->dir, ignored);

  // The folder is already removed; a cancelled compile stops here without calling on_done.
  if (g_cancellable_is_cancelled(compile->cancel.get())) return;
  if (!filter) {
    log_error(kLogTarget, std::string("cannot compile the top-frame filter: ") +
                              (error ? error->message : "unknown error"));
    compile->on_done(false);
    return;
  }
  WebKitUserContentManager* content = compile->filter->content_;
  // Removing all filters first leaves the content holding this compiled filter alone.
  webkit_user_content_manager_remove_all_filters(content);
  webkit_user_content_manager_add_filter(content, filter.get());
  compile->on_done(true);
}

}  // namespace runtime::webkit
