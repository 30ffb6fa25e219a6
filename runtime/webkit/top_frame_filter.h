// A content filter that stops every http and https document of the top frame, except those of
// the origins a window may show, before its request is made. WebKit reports each stopped load
// through "load-failed" with kBlockedByContentFilter.
#pragma once

#include <webkit2/webkit2.h>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/gtk/object_ref.h"

namespace runtime::webkit {

// WebKit's policy-error code for a load stopped by a content filter (not in its public enum).
inline constexpr int kBlockedByContentFilter = 104;

// "scheme://host[:port]" of `uri` as WebKit writes it, or empty when it has no host.
std::string origin_of(std::string_view uri);

// The filter's rule list, in WebKit's content-filter JSON, letting `origins` through.
std::string top_frame_rules(const std::vector<std::string>& origins);

class TopFrameFilter {
 public:
  // Puts its rules into `content`, which may belong to no web view yet: compiling takes about
  // as long as making the view, so it can run meanwhile.
  explicit TopFrameFilter(WebKitUserContentManager* content) : content_(content) {}
  TopFrameFilter(const TopFrameFilter&) = delete;
  TopFrameFilter& operator=(const TopFrameFilter&) = delete;
  ~TopFrameFilter();

  // Compiles the rules for `origins` and puts them in place of the content's filters, then calls
  // `on_done(true)`, or `on_done(false)` when compiling failed and the old filters stay; never
  // calls it once this filter is gone or a later call replaced it.
  void apply(const std::vector<std::string>& origins, std::function<void(bool)> on_done);

 private:
  struct Compile;
  static void on_saved(GObject* source, GAsyncResult* result, gpointer data);

  WebKitUserContentManager* content_;
  gtk::ObjectRef<GCancellable> cancel_;
};

}  // namespace runtime::webkit
