// Puts the top-level navigations of a web view, and its requests for new windows, to the
// window's on_navigation, and never those of its sub-frames.
#pragma once

#include <webkit2/webkit2.h>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/gtk/signal_connection.h"
#include "runtime/webkit/top_frame_filter.h"

namespace runtime::webkit {

class NavigationPolicy {
 public:
  using Decide = std::function<bool(std::string_view target)>;

  // `own_uri` names the origin the window may show without asking first: its first address.
  // The filter for it starts compiling into `content` at once, before the view exists.
  NavigationPolicy(WebKitUserContentManager* content, const std::string& own_uri,
                   Decide on_navigation);
  NavigationPolicy(const NavigationPolicy&) = delete;
  NavigationPolicy& operator=(const NavigationPolicy&) = delete;

  // The view made with `content`; once only, before the first load.
  void watch(WebKitWebView* view);
  // Loads `uri` in the top-level document, once the top-frame filter lets it through.
  void load(const std::string& uri);

 private:
  bool ask(const std::string& uri);
  bool is_allowed_origin(const std::string& uri) const;
  bool filter_lets_through(const std::string& uri) const;
  void load_now(const std::string& uri);
  void load_pending(const std::string& decided = "");
  void refilter(std::string decided);
  void allow_origin_and_load(const std::string& uri);
  bool decide_top_level_response(WebKitPolicyDecision* decision);

  gboolean on_decide_policy(WebKitPolicyDecision* decision, WebKitPolicyDecisionType type);
  gboolean on_load_failed(WebKitLoadEvent event, gchar* failing_uri, GError* error);
  void on_load_changed(WebKitLoadEvent event);
  GtkWidget* on_create(WebKitNavigationAction* action);

  WebKitWebView* view_ = nullptr;
  Decide on_navigation_;
  // The origins the top-frame filter lets through, whether its latest rules are in place yet,
  // whether any are or compiling failed, whether the view's first load has been sent and the
  // engine has yet to start it, the load waiting for them, the target of the latest redirect,
  // and the top-level address the policy last allowed, so one navigation is never put to it
  // twice.
  std::vector<std::string> allowed_origins_;
  bool filter_ready_ = false;
  bool filter_in_place_ = false;
  bool filter_failed_ = false;
  bool first_load_sent_ = false;
  bool awaiting_first_start_ = false;
  std::string pending_uri_;
  std::string redirect_target_;
  std::string allowed_top_uri_;
  TopFrameFilter filter_;
  std::vector<gtk::SignalConnection> signals_;  // released first
};

}  // namespace runtime::webkit
