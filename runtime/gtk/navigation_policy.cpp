#include "runtime/gtk/navigation_policy.h"

#include <algorithm>

// WebKitGTK asks "decide-policy" about navigations of every frame alike and tells nothing of
// the frame before the request is sent. A navigation known to be of the top-level document
// (this program's own, or one the top document announced) is put to the policy then, before
// it starts; any other is let through, and if it turns out to be of the top-level document it
// is put to the policy when its main resource answers (or fails without an answer), before
// the page is replaced. Sub-frames never reach the policy.

namespace runtime_gtk {
namespace {

std::string request_uri(WebKitURIRequest* request) {
  const char* uri = request ? webkit_uri_request_get_uri(request) : nullptr;
  return uri ? uri : "";
}

// The view loads "http://host" as "http://host/"; compare the forms the view would use.
std::string normalized(const std::string& uri) {
  GUri* parsed = g_uri_parse(
      uri.c_str(), GUriFlags(G_URI_FLAGS_ENCODED | G_URI_FLAGS_SCHEME_NORMALIZE), nullptr);
  if (!parsed) return uri;
  char* text = g_uri_to_string(parsed);
  std::string result = text;
  g_free(text);
  g_uri_unref(parsed);
  return result;
}

bool ask_policy(WebviewWindow& w, const std::string& uri) {
  bool allow = !w.callbacks.on_navigation || w.callbacks.on_navigation(uri);
  w.allowed_top_uri = allow ? uri : "";
  return allow;
}

// A navigation known to be of the top-level document: decided here, before the request leaves.
bool decide_expected(WebviewWindow& w, WebKitPolicyDecision* decision) {
  auto* nav = WEBKIT_NAVIGATION_POLICY_DECISION(decision);
  WebKitNavigationAction* action = webkit_navigation_policy_decision_get_navigation_action(nav);
  if (webkit_navigation_action_is_redirect(action)) return false;
  std::string uri = request_uri(webkit_navigation_action_get_request(action));
  auto& expected = w.expected_top_level;
  auto match = std::find(expected.begin(), expected.end(), normalized(uri));
  if (match == expected.end()) return false;
  expected.erase(expected.begin(), match + 1);
  if (ask_policy(w, uri)) {
    webkit_policy_decision_use(decision);
  } else {
    webkit_policy_decision_ignore(decision);
  }
  return true;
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
    case WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION:
      return decide_expected(w, decision);
    case WEBKIT_POLICY_DECISION_TYPE_RESPONSE:
      return decide_top_level_response(w, decision);
    default:
      // A new-window request goes on to "create", which consults the policy.
      return FALSE;
  }
}

// A top-level navigation that failed before any response (no such host, refused connection,
// a scheme the view cannot load) has not been put to the policy yet.
gboolean on_load_failed(WebKitWebView*, WebKitLoadEvent event, gchar* failing_uri, GError* error,
                        gpointer data) {
  auto& w = *static_cast<WebviewWindow*>(data);
  if (event != WEBKIT_LOAD_STARTED || !failing_uri) return FALSE;
  if (g_error_matches(error, WEBKIT_NETWORK_ERROR, WEBKIT_NETWORK_ERROR_CANCELLED) ||
      g_error_matches(error, WEBKIT_POLICY_ERROR,
                      WEBKIT_POLICY_ERROR_FRAME_LOAD_INTERRUPTED_BY_POLICY_CHANGE)) {
    return FALSE;
  }
  std::string uri = failing_uri;
  if (uri == w.allowed_top_uri) return FALSE;
  // Refused: no error page, the window keeps showing what it showed.
  return ask_policy(w, uri) ? FALSE : TRUE;
}

void on_load_changed(WebKitWebView*, WebKitLoadEvent event, gpointer data) {
  auto& w = *static_cast<WebviewWindow*>(data);
  // Past this point an expected navigation's decision has come or been superseded.
  if (event == WEBKIT_LOAD_COMMITTED) w.expected_top_level.clear();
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

void attach_navigation_policy(WebviewWindow& w) {
  g_signal_connect(w.view, "decide-policy", G_CALLBACK(on_decide_policy), &w);
  g_signal_connect(w.view, "load-failed", G_CALLBACK(on_load_failed), &w);
  g_signal_connect(w.view, "load-changed", G_CALLBACK(on_load_changed), &w);
  g_signal_connect(w.view, "create", G_CALLBACK(on_create), &w);
}

void expect_top_level(WebviewWindow& w, const std::string& uri) {
  // A page that keeps cancelling its own link clicks (client-side routing) never commits;
  // only the latest few announcements can still be coming.
  constexpr std::size_t kKept = 16;
  if (w.expected_top_level.size() == kKept) w.expected_top_level.pop_front();
  w.expected_top_level.push_back(normalized(uri));
}

void load_top_level(WebviewWindow& w, const std::string& uri) {
  expect_top_level(w, uri);
  webkit_web_view_load_uri(w.view, uri.c_str());
}

}  // namespace runtime_gtk
