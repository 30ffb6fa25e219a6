#include "runtime/webkit/downloads.h"

#include <algorithm>
#include <string_view>
#include <utility>

#include "runtime/webkit/host_log.h"
#include "runtime/webkit/top_frame_filter.h"

// Which page started a download the engine does not say, so the rule is built from what it
// gives: a download is saved only when the view's committed top-level page is of the
// application's origin, the request's own origin (for blob: the one inside it) is that origin
// too, and the request is not a response a sub-frame was given. Everything else (other origins,
// data: and other addresses without an origin, a frame's attachment) is cancelled and logged.

namespace runtime::webkit {
namespace {

constexpr std::string_view kLogTarget = "runtime::webkit::downloads";
constexpr int kMaxNumbered = 1000;

std::string request_uri(WebKitDownload* download) {
  WebKitURIRequest* request = webkit_download_get_request(download);
  const char* uri = request ? webkit_uri_request_get_uri(request) : nullptr;
  return uri ? uri : "";
}

// A blob: address carries the origin that made it.
std::string request_origin(const std::string& uri) {
  constexpr std::string_view kBlob = "blob:";
  if (uri.size() > kBlob.size() &&
      g_ascii_strncasecmp(uri.c_str(), kBlob.data(), kBlob.size()) == 0) {
    return origin_of(std::string_view(uri).substr(kBlob.size()));
  }
  return origin_of(uri);
}

// The user's download folder, or empty when none is configured: GLib answers the home folder
// then, and a download never lands there.
std::string download_folder() {
  const char* folder = g_get_user_special_dir(G_USER_DIRECTORY_DOWNLOAD);
  if (!folder || !*folder) return "";
  g_autoptr(GFile) chosen = g_file_new_for_path(folder);
  g_autoptr(GFile) home = g_file_new_for_path(g_get_home_dir());
  if (g_file_equal(chosen, home)) return "";
  return folder;
}

// The suggested name's last component; never empty, never a way out of the folder.
std::string safe_name(const char* suggested) {
  g_autofree gchar* base = g_path_get_basename(suggested && *suggested ? suggested : "download");
  std::string name = base;
  if (name.empty() || name == "." || name == ".." || name == G_DIR_SEPARATOR_S) return "download";
  return name;
}

// "name.ext", else "name (1).ext", "name (2).ext"...; empty when all are taken.
std::string free_path(const std::string& folder, const std::string& name) {
  std::string::size_type dot = name.rfind('.');
  if (dot == 0 || dot == std::string::npos) dot = name.size();
  std::string stem = name.substr(0, dot);
  std::string extension = name.substr(dot);
  for (int n = 0; n <= kMaxNumbered; ++n) {
    std::string candidate = n == 0 ? name : stem + " (" + std::to_string(n) + ")" + extension;
    g_autofree gchar* path = g_build_filename(folder.c_str(), candidate.c_str(), nullptr);
    if (!g_file_test(path, G_FILE_TEST_EXISTS) && !g_file_test(path, G_FILE_TEST_IS_SYMLINK)) {
      return path;
    }
  }
  return "";
}

}  // namespace

Downloads::Downloads(WebKitWebView* view, const std::string& own_uri)
    : view_(view), own_origin_(origin_of(own_uri)) {
  WebKitWebContext* context = webkit_web_view_get_context(view);
  signals_.push_back(
      gtk::SignalConnection::connect<&Downloads::on_started>(context, "download-started", this));
  signals_.push_back(
      gtk::SignalConnection::connect<&Downloads::on_decide_policy>(view, "decide-policy", this));
  signals_.push_back(
      gtk::SignalConnection::connect<&Downloads::on_load_changed>(view, "load-changed", this));
}

Downloads::~Downloads() = default;

bool Downloads::allowed(const std::string& uri, std::string& why) {
  auto framed = std::find(frame_responses_.begin(), frame_responses_.end(), uri);
  if (framed != frame_responses_.end()) {
    frame_responses_.erase(framed);
    why = "started by a frame";
    return false;
  }
  if (own_origin_.empty() || origin_of(top_uri_) != own_origin_) {
    why = "started by a page not of the application's origin (" + top_uri_ + ")";
    return false;
  }
  if (request_origin(uri) != own_origin_) {
    why = "not of the application's origin";
    return false;
  }
  return true;
}

void Downloads::on_started(WebKitDownload* download) {
  // Every window hears the context's downloads; each takes those of its own view.
  if (webkit_download_get_web_view(download) != view_) return;
  std::string uri = request_uri(download);
  std::string why;
  std::string folder;
  if (allowed(uri, why)) {
    folder = download_folder();
    if (folder.empty()) why = "no download folder is configured";
  }
  if (folder.empty()) {
    log_warn(kLogTarget, "download of " + uri + " cancelled: " + why);
    webkit_download_cancel(download);
    return;
  }
  savings_.push_back(std::make_unique<Saving>(*this, download, std::move(folder)));
}

gboolean Downloads::on_decide_policy(WebKitPolicyDecision* decision,
                                     WebKitPolicyDecisionType type) {
  if (type != WEBKIT_POLICY_DECISION_TYPE_RESPONSE) return FALSE;
  auto* response = WEBKIT_RESPONSE_POLICY_DECISION(decision);
  if (webkit_response_policy_decision_is_main_frame_main_resource(response)) return FALSE;
  WebKitURIRequest* request = webkit_response_policy_decision_get_request(response);
  const char* uri = request ? webkit_uri_request_get_uri(request) : nullptr;
  // Kept until the page changes; only those that became downloads are taken out earlier.
  if (uri) frame_responses_.emplace_back(uri);
  return FALSE;  // the decision stays with the navigation policy
}

void Downloads::on_load_changed(WebKitLoadEvent event) {
  if (event != WEBKIT_LOAD_COMMITTED) return;
  const char* uri = webkit_web_view_get_uri(view_);
  top_uri_ = uri ? uri : "";
  frame_responses_.clear();
}

void Downloads::end(Saving* saving) {
  std::erase_if(savings_, [saving](const auto& held) { return held.get() == saving; });
}

Downloads::Saving::Saving(Downloads& owner, WebKitDownload* download, std::string folder)
    : owner_(owner),
      download_(gtk::ObjectRef<WebKitDownload>::add(download)),
      folder_(std::move(folder)),
      uri_(request_uri(download)) {
  webkit_download_set_allow_overwrite(download, FALSE);
  signals_.push_back(gtk::SignalConnection::connect<&Saving::on_decide_destination>(
      download, "decide-destination", this));
  signals_.push_back(gtk::SignalConnection::connect<&Saving::on_failed>(download, "failed", this));
  signals_.push_back(
      gtk::SignalConnection::connect<&Saving::on_finished>(download, "finished", this));
}

gboolean Downloads::Saving::on_decide_destination(gchar* suggested_name) {
  path_ = free_path(folder_, safe_name(suggested_name));
  if (path_.empty()) {
    log_warn(kLogTarget, "download of " + uri_ + " cancelled: every name for it is taken");
    webkit_download_cancel(download_.get());
    return TRUE;
  }
  webkit_download_set_destination(download_.get(), path_.c_str());
  return TRUE;
}

void Downloads::Saving::on_failed(GError* error) {
  failed_ = true;
  if (!g_error_matches(error, WEBKIT_DOWNLOAD_ERROR, WEBKIT_DOWNLOAD_ERROR_CANCELLED_BY_USER)) {
    log_warn(kLogTarget, "download of " + uri_ + " failed: " + error->message);
  }
}

// Comes after "failed" too; the last the download says.
void Downloads::Saving::on_finished() {
  if (!failed_) log_info(kLogTarget, "download of " + uri_ + " saved as " + path_);
  owner_.end(this);  // frees this
}

}  // namespace runtime::webkit
