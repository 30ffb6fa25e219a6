// The web view's downloads, taken over from the engine: only the application's own top-level
// page may save a file, into the user's download folder and under a name that replaces none.
#pragma once

#include <webkit2/webkit2.h>

#include <memory>
#include <string>
#include <vector>

#include "runtime/gtk/object_ref.h"
#include "runtime/gtk/signal_connection.h"

namespace runtime::webkit {

class Downloads {
 public:
  // `own_uri` names the application's origin: the window's first address.
  Downloads(WebKitWebView* view, const std::string& own_uri);
  Downloads(const Downloads&) = delete;
  Downloads& operator=(const Downloads&) = delete;
  ~Downloads();

 private:
  // One download let through, from its destination to its end.
  class Saving {
   public:
    Saving(Downloads& owner, WebKitDownload* download, std::string folder);
    Saving(const Saving&) = delete;
    Saving& operator=(const Saving&) = delete;

   private:
    gboolean on_decide_destination(gchar* suggested_name);
    void on_failed(GError* error);
    void on_finished();

    Downloads& owner_;
    gtk::ObjectRef<WebKitDownload> download_;
    std::string folder_;
    std::string uri_;
    std::string path_;
    bool failed_ = false;
    std::vector<gtk::SignalConnection> signals_;  // released first
  };

  bool allowed(const std::string& uri, std::string& why);
  void end(Saving* saving);

  void on_started(WebKitDownload* download);
  gboolean on_decide_policy(WebKitPolicyDecision* decision, WebKitPolicyDecisionType type);
  void on_load_changed(WebKitLoadEvent event);

  WebKitWebView* view_;
  std::string own_origin_;
  // The top-level address last committed, and the addresses of responses sub-frames were
  // given, which may turn into downloads.
  std::string top_uri_;
  std::vector<std::string> frame_responses_;
  std::vector<std::unique_ptr<Saving>> savings_;
  std::vector<gtk::SignalConnection> signals_;  // released first
};

}  // namespace runtime::webkit
