// The shell's own steps before the engine starts, each on its own, warm; the context build
// also once per process, cold (run with --benchmark_filter=Cold in a fresh process).
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <optional>
#include <string>
#include <vector>

#include "context/build_context.h"
#include "context/local_page.h"
#include "context/permission_manifests.h"
#include "context/remote_url_patterns.h"
#include "context/resolved_access_table.h"
#include "framework/acl/remote_url_pattern.h"
#include "framework/base/process_args.h"
#include "src/app_url.h"
#include "src/diagnostics.h"
#include "tests/support/allocation_counter.h"

namespace {

// Also counts, in one more run outside the timing, the step's allocations and the heap bytes
// its result holds: the figures that move with the layout of the parsed forms.
template <class Step>
void run(benchmark::State& state, Step step) {
  for (auto _ : state) {
    auto result = step();
    benchmark::DoNotOptimize(result);
  }
  const std::size_t before = runtime::test::thread_allocations();
  const std::size_t heap_before = mallinfo2().uordblks;
  auto result = step();
  state.counters["allocs"] = static_cast<double>(runtime::test::thread_allocations() - before);
  state.counters["held_bytes"] = static_cast<double>(mallinfo2().uordblks - heap_before);
  benchmark::DoNotOptimize(result);
}

void AddressCheck(benchmark::State& state) {
  run(state, [] {
    return brm::parse_app_url(brm::resolve_app_url(std::nullopt)).ok() &&
           !brm::decide_diagnostics(std::nullopt, framework::base::process_args());
  });
}
BENCHMARK(AddressCheck);

void LocalPageAssets(benchmark::State& state) {
  run(state, [] { return brm::context::local_page_assets(); });
}
BENCHMARK(LocalPageAssets);

void PermissionManifests(benchmark::State& state) {
  run(state, [] { return brm::context::build_permission_manifests(); });
}
BENCHMARK(PermissionManifests);

// The six remote patterns, each parsed once: the table parses each of them 21 times.
void RemoteUrlPatterns(benchmark::State& state) {
  run(state, [] {
    std::vector<framework::acl::RemoteUrlPattern> parsed;
    parsed.reserve(std::size(brm::context::kRemoteUrlPatterns));
    for (std::string_view text : brm::context::kRemoteUrlPatterns) {
      parsed.push_back(framework::acl::RemoteUrlPattern::parse(text).value());
    }
    return parsed;
  });
}
BENCHMARK(RemoteUrlPatterns);

void AccessAuthority(benchmark::State& state) {
  run(state,
      [] { return brm::context::build_access_authority(brm::context::desktop_capabilities()); });
}
BENCHMARK(AccessAuthority);

void ContextBuild(benchmark::State& state) {
  run(state,
      [] { return brm::context::build_context_on_thread(brm::context::local_page_assets()); });
}
BENCHMARK(ContextBuild);

// The first build in the process: code and data not yet paged in, libraries not yet bound.
void ContextBuildCold(benchmark::State& state) {
  run(state,
      [] { return brm::context::build_context_on_thread(brm::context::local_page_assets()); });
}
BENCHMARK(ContextBuildCold)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
