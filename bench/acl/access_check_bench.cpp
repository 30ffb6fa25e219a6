// One whole access check as command invocation makes it: key lookup, then origin, pattern and
// window matching over the key's entries.
#include <benchmark/benchmark.h>

#include "context/build_settings.h"
#include "framework/acl/access_authority.h"
#include "framework/url/url.h"
#include "tests/support/desktop_authority.h"

namespace {

using framework::acl::CallOrigin;
using test_support::desktop_authority;

void run(benchmark::State& state, const char* key, const char* address, bool expect) {
  const framework::url::Url page = framework::url::parse(address).value();
  const CallOrigin origin = CallOrigin::remote(page);
  if (desktop_authority().check(key, "main", "main", origin).ok() != expect) {
    state.SkipWithError("unexpected outcome");
    return;
  }
  for (auto _ : state) {
    auto status = desktop_authority().check(key, "main", "main", origin);
    benchmark::DoNotOptimize(status);
  }
}

// Admitted by the first remote entry.
void HostedPageAdmitted(benchmark::State& state) {
  run(state, "desktop_sync_tray_call_state", "https://" BRM_HOSTED_DOMAIN "/calls/42?tab=1", true);
}
BENCHMARK(HostedPageAdmitted);

// Admitted by the last of eight entries.
void LoopbackNotificationAdmitted(benchmark::State& state) {
  run(state, "plugin:notification|notify", "http://127.0.0.1:5173/dev/page", true);
}
BENCHMARK(LoopbackNotificationAdmitted);

// Every entry scanned, then the refusal text built.
void UnknownSiteRefused(benchmark::State& state) {
  run(state, "plugin:notification|notify", "https://example.com/", false);
}
BENCHMARK(UnknownSiteRefused);

}  // namespace

BENCHMARK_MAIN();
