#include "runtime/webkit/navigation_policy.h"

#include <algorithm>
#include <utility>

#include "runtime/webkit/top_frame_filter.h"

// WebKitGTK asks "decide-policy" about navigations of every frame alike and tells nothing of
// the frame before the request is sent. So a content filter stops every top-level web document
// of another origin before its request leaves, and the stopped load is put to the policy when
// it fails. What the filter lets through (the window's own origin, other schemes) is put to the
// policy when its main resource answers, before the page is replaced. Sub-frames never reach
// the policy.

namespace runtime_webkit {
namespace {

std::string request_uri(WebKitURIRequest* request) {
  const char* uri = request ? webkit_uri_request_get_uri(request) : nullptr;
  return uri ? uri : "";
}

bool ask_policy(WebviewWindow& w, const std::string& uri) {
  bool allow = !w.callbacks.on_navigation || w.callbacks.on_navigation(uri);
  w.allowed_top_uri = allow ? uri : "";
  return allow;
}

bool is_allowed_origin(const WebviewWindow& w, const std::string& uri) {
  std::string origin = origin_of(uri);
  return !origin.empty() && std::find(w.allowed_origins.begin(), w.allowed_origins.end(), origin) !=
                                w.allowed_origins.end();
}

void load_now(WebviewWindow& w, const std::string& uri) {
  webkit_web_view_load_uri(w.view, uri.c_str());
}

// Puts the filter for `w.allowed_origins` in place; loads wait for it. `decided` is a target
// the policy has already allowed, not to be put to it again when it answers.
void refilter(WebviewWindow& w, std::string decided) {
  w.filter_ready = false;
  filter_top_frame(w, [&w, decided = std::move(decided)] {
    w.filter_ready = true;
    std::string next = std::exchange(w.pending_uri, "");
    if (next.empty()) return;
    if (next == decided) w.allowed_top_uri = decided;
    load_now(w, next);
  });
}

// The policy let through an address the filter stopped: its origin joins the window's own, and
// the address is loaded again once the filter knows.
void allow_origin_and_load(WebviewWindow& w, const std::string& uri) {
  // Stopped although its origin is already let through: loading it again would only loop.
  if (is_allowed_origin(w, uri) || origin_of(uri).empty()) return;
  w.allowed_origins.push_back(origin_of(uri));
  w.pending_uri = uri;
  refilter(w, uri);
}

// The main resource of the top-level document has answered: the navigation has not replaced
// the page yet, and ignoring it here leaves the window where it was.
bool decide_top_level_response(WebviewWindow& w, WebKitPolicyDecision* decision) {
  auto* response = WEBKIT_RESPONSE_POLICY_DECISION(decision);
  if (!webkit_response_policy_decision_is_main_frame_main_resource(response)) return false;
  std::string uri = request_uri(webkit_response_policy_decision_get_request(response));
  if (uri == w.allowed_top_uri) return false;
  if (ask_policy(w, uri)) return false;  // the default handler decides on the content
  webkit_policy_decision_ignore(decision);
  return true;
}

gboolean on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision,
                          WebKitPolicyDecisionType type, gpointer data) {
  auto& w = *static_cast<WebviewWindow*>(data);
  switch (type) {
    case WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION: {
      // A redirect that the filter stops fails under the address it came from.
      WebKitNavigationAction* action = webkit_navigation_policy_decision_get_navigation_action(
          WEBKIT_NAVIGATION_POLICY_DECISION(decision));
      if (webkit_navigation_action_is_redirect(action)) {
        w.redirect_target = request_uri(webkit_navigation_action_get_request(action));
      }
      return FALSE;
    }
    case WEBKIT_POLICY_DECISION_TYPE_RESPONSE:
      return decide_top_level_response(w, decision);
    default:
      // A new-window request goes on to "create", which consults the policy.
      return FALSE;
  }
}

gboolean on_load_failed(WebKitWebView*, WebKitLoadEvent event, gchar* failing_uri, GError* error,
                        gpointer data) {
  auto& w = *static_cast<WebviewWindow*>(data);
  if (event != WEBKIT_LOAD_STARTED || !failing_uri) return FALSE;
  std::string uri = failing_uri;
  if (g_error_matches(error, WEBKIT_POLICY_ERROR, kBlockedByContentFilter)) {
    if (is_allowed_origin(w, uri) && !w.redirect_target.empty()) uri = w.redirect_target;
    w.redirect_target.clear();
    if (ask_policy(w, uri)) allow_origin_and_load(w, uri);
    // No error page: the window keeps showing what it showed.
    return TRUE;
  }
  if (g_error_matches(error, WEBKIT_NETWORK_ERROR, WEBKIT_NETWORK_ERROR_CANCELLED) ||
      g_error_matches(error, WEBKIT_POLICY_ERROR,
                      WEBKIT_POLICY_ERROR_FRAME_LOAD_INTERRUPTED_BY_POLICY_CHANGE)) {
    return FALSE;
  }
  // Failed before any response (no such host, refused connection, a scheme the view cannot
  // load): not put to the policy yet.
  if (uri == w.allowed_top_uri) return FALSE;
  return ask_policy(w, uri) ? FALSE : TRUE;
}

void on_load_changed(WebKitWebView*, WebKitLoadEvent event, gpointer data) {
  auto& w = *static_cast<WebviewWindow*>(data);
  if (event == WEBKIT_LOAD_COMMITTED) w.redirect_target.clear();
  if (event == WEBKIT_LOAD_FINISHED) w.allowed_top_uri.clear();
}

GtkWidget* on_create(WebKitWebView*, WebKitNavigationAction* action, gpointer data) {
  auto& w = *static_cast<WebviewWindow*>(data);
  // The policy hears of the target, but no second window is ever made: whatever it answers,
  // the request ends here.
  if (w.callbacks.on_navigation) {
    w.callbacks.on_navigation(request_uri(webkit_navigation_action_get_request(action)));
  }
  return nullptr;
}

}  // namespace

void attach_navigation_policy(WebviewWindow& w, const std::string& own_uri) {
  g_signal_connect(w.view, "decide-policy", G_CALLBACK(on_decide_policy), &w);
  g_signal_connect(w.view, "load-failed", G_CALLBACK(on_load_failed), &w);
  g_signal_connect(w.view, "load-changed", G_CALLBACK(on_load_changed), &w);
  g_signal_connect(w.view, "create", G_CALLBACK(on_create), &w);
  if (std::string origin = origin_of(own_uri); !origin.empty()) {
    w.allowed_origins.push_back(origin);
  }
  refilter(w, "");
}

void load_top_level(WebviewWindow& w, const std::string& uri) {
  if (!w.filter_ready) {
    w.pending_uri = uri;  // the latest request wins, as it would once loading
    return;
  }
  load_now(w, uri);
}

}  // namespace runtime_webkit
