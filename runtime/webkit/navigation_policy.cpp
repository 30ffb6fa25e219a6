#include "runtime/webkit/navigation_policy.h"

#include <algorithm>
#include <utility>

#include "runtime/webkit/host_log.h"
#include "runtime/webkit/start_marks.h"
#include "runtime/webkit/top_frame_filter.h"

// WebKitGTK asks "decide-policy" about navigations of every frame alike and tells nothing of
// the frame before the request is sent. So a content filter stops every top-level web document
// of another origin before its request leaves, and the stopped load is put to the policy when
// it fails. What the filter lets through (the window's own origin, other schemes) is put to the
// policy when its main resource answers, before the page is replaced. Sub-frames never reach
// the policy.

namespace runtime::webkit {
namespace {

std::string request_uri(WebKitURIRequest* request) {
  const char* uri = request ? webkit_uri_request_get_uri(request) : nullptr;
  return uri ? uri : "";
}

void hand_to_system(const std::string& uri) {
  g_autoptr(GError) error = nullptr;
  if (!g_app_info_launch_default_for_uri(uri.c_str(), nullptr, &error)) {
    log_error(uri, error->message);
  }
}

}  // namespace

NavigationPolicy::NavigationPolicy(WebKitUserContentManager* content, const std::string& own_uri,
                                   Decide on_navigation)
    : on_navigation_(std::move(on_navigation)), filter_(content) {
  if (std::string origin = origin_of(own_uri); !origin.empty()) {
    allowed_origins_.push_back(origin);
  }
  refilter("");
}

void NavigationPolicy::watch(WebKitWebView* view) {
  view_ = view;
  signals_.push_back(gtk::SignalConnection::connect<&NavigationPolicy::on_decide_policy>(
      view, "decide-policy", this));
  signals_.push_back(
      gtk::SignalConnection::connect<&NavigationPolicy::on_load_failed>(view, "load-failed", this));
  signals_.push_back(gtk::SignalConnection::connect<&NavigationPolicy::on_load_changed>(
      view, "load-changed", this));
  signals_.push_back(
      gtk::SignalConnection::connect<&NavigationPolicy::on_create>(view, "create", this));
}

void NavigationPolicy::load(const std::string& uri) {
  // Before the first rules are in place no filter stops anything, so a load they would let
  // through need not wait for them: the web process starts inside this very call.
  const bool now =
      filter_ready_ || (!filter_in_place_ && !filter_failed_ && filter_lets_through(uri));
  // A load that replaces the view's first one before the engine has started it can be lost
  // while the web process starts, leaving an empty window: it waits for that start.
  if (now && !awaiting_first_start_) {
    load_now(uri);
    return;
  }
  pending_uri_ = uri;  // the latest request wins, as it would once loading
}

// The waiting load goes once the rules are in place and the engine has started the first one.
// `decided` is a target the policy has already allowed, not to be put to it again.
void NavigationPolicy::load_pending(const std::string& decided) {
  if (!filter_ready_ || awaiting_first_start_ || pending_uri_.empty()) return;
  std::string next = std::exchange(pending_uri_, "");
  if (next == decided) allowed_top_uri_ = next;
  load_now(next);
}

bool NavigationPolicy::ask(const std::string& uri) {
  bool allow = !on_navigation_ || on_navigation_(uri);
  allowed_top_uri_ = allow ? uri : "";
  return allow;
}

bool NavigationPolicy::is_allowed_origin(const std::string& uri) const {
  std::string origin = origin_of(uri);
  return !origin.empty() && std::find(allowed_origins_.begin(), allowed_origins_.end(), origin) !=
                                allowed_origins_.end();
}

// The filter stops web documents of every origin but the allowed ones.
bool NavigationPolicy::filter_lets_through(const std::string& uri) const {
  std::string origin = origin_of(uri);
  bool web = origin.starts_with("http://") || origin.starts_with("https://");
  return !web || is_allowed_origin(uri);
}

void NavigationPolicy::load_now(const std::string& uri) {
  start_mark("first-load-requested");  // the benchmarks take a mark's first time
  if (!std::exchange(first_load_sent_, true)) awaiting_first_start_ = true;
  webkit_web_view_load_uri(view_, uri.c_str());
}

// Puts the filter for the allowed origins in place; loads wait for it. `decided` is a target
// the policy has already allowed, not to be put to it again when it answers.
void NavigationPolicy::refilter(std::string decided) {
  filter_ready_ = false;
  filter_.apply(allowed_origins_, [this, decided = std::move(decided)](bool compiled) {
    if (!compiled) {
      // Nothing goes on unfiltered: a load begun before the first rules stops, and the
      // window stays where it was.
      if (!filter_in_place_ && !std::exchange(filter_failed_, true) && view_)
        webkit_web_view_stop_loading(view_);
      return;
    }
    filter_ready_ = true;
    filter_in_place_ = true;
    load_pending(decided);
  });
}

// The policy let through an address the filter stopped: its origin joins the window's own, and
// the address is loaded again once the filter knows.
void NavigationPolicy::allow_origin_and_load(const std::string& uri) {
  // Stopped although its origin is already let through: loading it again would only loop.
  if (is_allowed_origin(uri) || origin_of(uri).empty()) return;
  allowed_origins_.push_back(origin_of(uri));
  pending_uri_ = uri;
  refilter(uri);
}

// The main resource of the top-level document has answered: the navigation has not replaced
// the page yet, and ignoring it here leaves the window where it was.
bool NavigationPolicy::decide_top_level_response(WebKitPolicyDecision* decision) {
  auto* response = WEBKIT_RESPONSE_POLICY_DECISION(decision);
  if (!webkit_response_policy_decision_is_main_frame_main_resource(response)) return false;
  std::string uri = request_uri(webkit_response_policy_decision_get_request(response));
  if (uri == allowed_top_uri_) return false;
  if (ask(uri)) return false;  // the default handler decides on the content
  webkit_policy_decision_ignore(decision);
  return true;
}

gboolean NavigationPolicy::on_decide_policy(WebKitPolicyDecision* decision,
                                            WebKitPolicyDecisionType type) {
  switch (type) {
    case WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION: {
      // A redirect that the filter stops fails under the address it came from.
      WebKitNavigationAction* action = webkit_navigation_policy_decision_get_navigation_action(
          WEBKIT_NAVIGATION_POLICY_DECISION(decision));
      if (webkit_navigation_action_is_redirect(action)) {
        redirect_target_ = request_uri(webkit_navigation_action_get_request(action));
        // The first load goes before the first rules are in place: until they are, a redirect
        // they would stop is stopped here and put to the policy the same way.
        if (!filter_in_place_ && !filter_lets_through(redirect_target_)) {
          std::string uri = std::exchange(redirect_target_, "");
          webkit_policy_decision_ignore(decision);
          if (ask(uri)) allow_origin_and_load(uri);
          return TRUE;
        }
      }
      return FALSE;
    }
    case WEBKIT_POLICY_DECISION_TYPE_RESPONSE:
      return decide_top_level_response(decision);
    default:
      // A new-window request goes on to "create", which consults the policy.
      return FALSE;
  }
}

gboolean NavigationPolicy::on_load_failed(WebKitLoadEvent event, gchar* failing_uri,
                                          GError* error) {
  if (event != WEBKIT_LOAD_STARTED || !failing_uri) return FALSE;
  std::string uri = failing_uri;
  if (g_error_matches(error, WEBKIT_POLICY_ERROR, kBlockedByContentFilter)) {
    if (is_allowed_origin(uri) && !redirect_target_.empty()) uri = redirect_target_;
    redirect_target_.clear();
    if (ask(uri)) allow_origin_and_load(uri);
    // No error page: the window keeps showing what it showed.
    return TRUE;
  }
  if (g_error_matches(error, WEBKIT_NETWORK_ERROR, WEBKIT_NETWORK_ERROR_CANCELLED) ||
      g_error_matches(error, WEBKIT_POLICY_ERROR,
                      WEBKIT_POLICY_ERROR_FRAME_LOAD_INTERRUPTED_BY_POLICY_CHANGE)) {
    return FALSE;
  }
  // A scheme the view cannot load (mailto:, tel:, the program's own): the system's handler
  // opens it, and the window keeps its page instead of an error page.
  if (g_error_matches(error, WEBKIT_NETWORK_ERROR, WEBKIT_NETWORK_ERROR_UNKNOWN_PROTOCOL) ||
      g_error_matches(error, WEBKIT_POLICY_ERROR, WEBKIT_POLICY_ERROR_CANNOT_SHOW_URI)) {
    if (uri == allowed_top_uri_ || ask(uri)) hand_to_system(uri);
    allowed_top_uri_.clear();
    return TRUE;
  }
  // Failed before any response (no such host, refused connection): not put to the policy yet.
  if (uri == allowed_top_uri_) return FALSE;
  return ask(uri) ? FALSE : TRUE;
}

void NavigationPolicy::on_load_changed(WebKitLoadEvent event) {
  // A load that fails before it starts still finishes.
  if ((event == WEBKIT_LOAD_STARTED || event == WEBKIT_LOAD_FINISHED) &&
      std::exchange(awaiting_first_start_, false)) {
    load_pending();
  }
  if (event == WEBKIT_LOAD_COMMITTED) redirect_target_.clear();
  if (event == WEBKIT_LOAD_FINISHED) allowed_top_uri_.clear();
}

GtkWidget* NavigationPolicy::on_create(WebKitNavigationAction* action) {
  // The policy hears of the target, but no second window is ever made: whatever it answers,
  // the request ends here.
  if (on_navigation_) on_navigation_(request_uri(webkit_navigation_action_get_request(action)));
  return nullptr;
}

}  // namespace runtime::webkit
