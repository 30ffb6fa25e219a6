// The windows of a runtime, each holding one web view, and the schemes the program serves to
// them. runtime/webkit implements this for real (a module the GTK runtime loads when first
// asked), runtime/test in process.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "framework/base/result.h"

namespace framework::core {

using WindowId = std::uint64_t;

struct LogicalSize {
  double width = 0;
  double height = 0;
};

struct WebviewWindowSettings {
  std::string label;
  std::string url;  // loaded directly as an external address
  std::string title;
  LogicalSize inner_size{800, 600};
  std::optional<LogicalSize> min_inner_size;
  std::optional<std::string> user_agent;  // the whole user-agent string
  // Every page command must carry this per-launch token; the runtime gives it to the invoke
  // function of each top-level document.
  std::string invoke_token;
  // The components' page scripts, run at the start of every top-level document.
  std::vector<std::string> component_scripts;
};

// The largest raw argument body a page command may carry; the invoke function refuses a
// larger one before it is copied.
inline constexpr std::size_t kMaxRawBody = std::size_t{16} << 20;

// One page command as the transport took it from a window's web view.
struct IpcCall {
  std::string invoke_token;  // as the page sent it
  std::string key;           // the command key
  std::string payload;       // JSON text, or the raw bytes when `raw`
  bool raw = false;
  // Set when the raw body could not be taken (over kMaxRawBody, or not bytes): the error the
  // call is answered with once it has been admitted.
  std::string body_error;
  // The top-level document's address as the web view reports it; never taken from the page.
  std::string page_uri;
  // Made by a component's page script, not by the page.
  bool from_component_script = false;
  // Answers once: true with the JSON text of the value, or false with the JSON text of the
  // error. A call dropped without an answer never resolves.
  std::function<void(bool ok, std::string json)> respond;
};

// Calls from the runtime into the framework. Always made on the main thread.
struct WindowCallbacks {
  // Navigations of the top-level document only, never of sub-frames; also consulted for a
  // script's window.open. Answer true to let the navigation go ahead.
  std::function<bool(std::string_view target)> on_navigation;
  // The window is gone (close button, or destroyed by the program).
  std::function<void()> on_destroyed;
  // The web view's inspector opened (true) or closed (false), whoever asked for it.
  std::function<void(bool open)> on_devtools_changed;
  // A page command from the top-level document.
  std::function<void(IpcCall call)> on_ipc;
  // A load of the top-level document finished or failed.
  std::function<void()> on_load_ended;
};

// The answer to one request of a scheme the framework serves itself.
struct SchemeResponse {
  int status = 200;
  std::string mime_type;
  std::vector<std::pair<std::string, std::string>> headers;
  std::vector<std::uint8_t> body;
};
// Called on the main thread with the whole request URI.
using SchemeHandler = std::function<SchemeResponse(std::string_view uri)>;

class Windows {
 public:
  virtual ~Windows() = default;

  // Serves every request for `scheme` in every web view from `handler`. Called before the
  // first window exists.
  virtual Status register_uri_scheme(const std::string& scheme, SchemeHandler handler) = 0;

  // Builds, loads and shows a window; it is forgotten once destroyed. Main thread only, as
  // every call here.
  virtual Result<WindowId> create_webview_window(const WebviewWindowSettings& settings,
                                                 WindowCallbacks callbacks) = 0;
  virtual Status show(WindowId window) = 0;
  virtual Status hide(WindowId window) = 0;
  virtual Status set_focus(WindowId window) = 0;
  virtual Status navigate(WindowId window, std::string_view url) = 0;
  virtual Status eval_script(WindowId window, std::string_view script) = 0;
  virtual Status open_devtools(WindowId window) = 0;
  virtual Status close_devtools(WindowId window) = 0;
  virtual Result<bool> is_devtools_open(WindowId window) = 0;
};

}  // namespace framework::core
