// Any page command a page could send: the key, the page's address and the arguments, as three
// lines of the input (the rest is the payload). Every call is answered exactly once, with
// JSON text in either case, and a page outside the grants is never admitted.
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "context/resolved_access_table.h"
#include "framework/json/reader.h"
#include "framework/notification/notification.h"
#include "framework/opener/opener.h"
#include "framework/text/unicode_text.h"
#include "runtime/test/test_runtime.h"
#include "src/app_state.h"
#include "src/command_dispatcher.h"
#include "src/tray.h"

namespace {

using runtime::test::test_runtime;

framework::core::App& shell() {
  static std::optional<framework::core::App> app = [] {
    test_runtime().reset();
    framework::core::AppBuilder builder;
    builder.component(std::make_unique<framework::opener::Opener>())
        .component(std::make_unique<framework::notification::Notification>());
    builder.manage(brm::AppStateLock(brm::AppState{"http://127.0.0.1:4100"}));
    builder.invoke_handler(&brm::dispatch_command);
    framework::core::AppContext context;
    context.access_authority =
        brm::context::build_access_authority(brm::context::desktop_capabilities()).value();
    std::optional<framework::core::App> built(builder.build(std::move(context)).value());
    (void)built->webview_window("main", framework::url::parse("http://127.0.0.1:4100/").value())
        .build();
    (void)brm::create_tray(*built, false);
    return built;
  }();
  return *app;
}

std::string_view line(std::string_view& rest) {
  std::size_t end = rest.find('\n');
  std::string_view out = rest.substr(0, end);
  rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  framework::core::App& app = shell();
  std::string_view rest(reinterpret_cast<const char*>(data), size);
  runtime::test::TestRuntime::PageCall call;
  call.key = std::string(line(rest));
  std::string_view page = line(rest);
  call.raw = !page.empty() && page.front() == '!';
  if (call.raw) page.remove_prefix(1);
  call.page_uri = std::string(page);
  call.payload = std::string(rest);
  auto answer = test_runtime().page_call("main", call);
  // A key that is not UTF-8 cannot come from the invoke function and is dropped.
  if (!answer.answered && !framework::text::is_valid_utf8(call.key)) return 0;
  if (!answer.answered || !framework::json::parse(answer.json)) std::abort();
  // Over plain http only localhost and 127.0.0.1 are granted anything; no other scheme but
  // https and the local content's is.
  auto origin = framework::url::parse(call.page_uri);
  bool may = origin && (origin->scheme() == "https" || origin->scheme() == "local-content" ||
                        (origin->scheme() == "http" &&
                         (origin->host() == "127.0.0.1" || origin->host() == "localhost")));
  if (answer.ok && !may) std::abort();
  (void)app;
  test_runtime().forget_records();
  return 0;
}
