// The shell's own steps before the engine starts, each on its own, warm; the context build
// also once per process, cold (run with --benchmark_filter=Cold in a fresh process).
#include <benchmark/benchmark.h>

#include <optional>
#include <string>

#include "context/access_table.h"
#include "context/app_context.h"
#include "context/local_page.h"
#include "context/permission_manifests.h"
#include "framework/core/process_args.h"
#include "src/app_url.h"
#include "src/diagnostics.h"
#include "tests/support/allocation_counter.h"

namespace {

// Allocations of one iteration, the figure that moves with the layout of the parsed forms.
template <class Step>
void run(benchmark::State& state, Step step) {
  std::size_t allocations = 0;
  for (auto _ : state) {
    const std::size_t before = framework::testing::thread_allocations();
    auto result = step();
    allocations = framework::testing::thread_allocations() - before;
    benchmark::DoNotOptimize(result);
  }
  state.counters["allocs"] = static_cast<double>(allocations);
}

void AddressCheck(benchmark::State& state) {
  run(state, [] {
    return brm::parse_app_url(brm::resolve_app_url(std::nullopt)).ok() &&
           !brm::decide_diagnostics(std::nullopt, framework::process_args());
  });
}
BENCHMARK(AddressCheck);

void LocalPageAssets(benchmark::State& state) {
  run(state, [] { return brm::local_page_assets(); });
}
BENCHMARK(LocalPageAssets);

void PermissionManifests(benchmark::State& state) {
  run(state, [] { return brm::build_permission_manifests(); });
}
BENCHMARK(PermissionManifests);

void AccessAuthority(benchmark::State& state) {
  run(state, [] { return brm::build_access_authority(brm::desktop_capabilities()).ok(); });
}
BENCHMARK(AccessAuthority);

void ContextBuild(benchmark::State& state) {
  run(state, [] { return brm::build_context_on_thread(brm::local_page_assets()).has_value(); });
}
BENCHMARK(ContextBuild);

// The first build in the process: code and data not yet paged in, libraries not yet bound.
void ContextBuildCold(benchmark::State& state) {
  run(state, [] { return brm::build_context_on_thread(brm::local_page_assets()).has_value(); });
}
BENCHMARK(ContextBuildCold)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
