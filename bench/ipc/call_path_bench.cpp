// The framework's own share of a page command, without any web view: the invoke token, the
// access check against the program's table, reading the arguments, routing and the answer,
// on the test runtime.
#include <benchmark/benchmark.h>

#include "context/resolved_access_table.h"
#include "framework/notification/notification.h"
#include "runtime/test/test_runtime.h"
#include "src/app_state.h"
#include "src/command_dispatcher.h"
#include "src/tray.h"

namespace {

using runtime::test::test_runtime;

struct Shell {
  Shell() {
    test_runtime().reset();
    framework::core::AppBuilder builder;
    builder.component(std::make_unique<framework::notification::Notification>());
    builder.manage(brm::AppStateLock(brm::AppState{"http://127.0.0.1:4100"}));
    builder.invoke_handler(&brm::dispatch_command);
    framework::core::AppContext context;
    context.access_authority =
        brm::context::build_access_authority(brm::context::desktop_capabilities()).value();
    app.emplace(builder.build(std::move(context)).value());
    (void)app->webview_window("main", framework::url::parse("http://127.0.0.1:4100/").value())
        .build();
    (void)brm::create_tray(*app, false);
  }
  std::optional<framework::core::App> app;
};

void run(benchmark::State& state, const char* key, const char* payload) {
  Shell shell;
  runtime::test::TestRuntime::PageCall call;
  call.key = key;
  call.payload = payload;
  call.page_uri = "http://127.0.0.1:4100/room";
  for (auto _ : state) {
    auto answer = test_runtime().page_call("main", call);
    benchmark::DoNotOptimize(answer);
    if (!answer.answered) state.SkipWithError("not answered");
  }
}

// The whole command on the test runtime, the rebuilt tray menu included.
void BM_SyncTrayCallState(benchmark::State& state) {
  run(state, "desktop_sync_tray_call_state", R"({"state":{"active":true,"muted":false}})");
}
BENCHMARK(BM_SyncTrayCallState);

// Check, parse, route and answer with a body that does nothing else.
void BM_AdmittedComponentCommand(benchmark::State& state) {
  run(state, "plugin:notification|is_permission_granted", R"({"state":{"active":true}})");
}
BENCHMARK(BM_AdmittedComponentCommand);

void BM_RefusedCommand(benchmark::State& state) {
  run(state, "reload_main_webview", "{}");
}
BENCHMARK(BM_RefusedCommand);

}  // namespace

BENCHMARK_MAIN();
