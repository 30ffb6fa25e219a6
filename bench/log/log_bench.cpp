// Records per second through the facade: into the program's two outputs (a stream standing in
// for standard output, here /dev/null, and a real log file with the program's limit), and
// into each alone. Also counts allocations per record once each thread is warmed up.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "framework/log/log_component.h"
#include "tests/support/allocation_counter.h"

namespace {

using framework::log::LogComponent;
using framework::log::LogOutput;

enum class Outputs { StreamAndFile, FileOnly, StreamOnly };

std::string g_folder;
int g_null_fd = -1;
std::unique_ptr<LogComponent> g_component;

void set_up(Outputs outputs) {
  g_folder = (std::filesystem::temp_directory_path() / "brm-log-bench-XXXXXX").string();
  if (::mkdtemp(g_folder.data()) == nullptr) std::abort();
  framework::log::LogSettings settings;
  if (outputs != Outputs::FileOnly)
    settings.outputs = {LogOutput::stream(g_null_fd)};
  else
    settings.outputs.clear();
  if (outputs != Outputs::StreamOnly) {
    settings.outputs.push_back(LogOutput::folder_file(g_folder, "brindlemarsh-desktop"));
  }
  settings.max_file_size = 5'000'000;
  g_component = std::make_unique<LogComponent>(settings);
  if (framework::Status set_up = g_component->setup("com.brindlemarsh.desktop"); !set_up) {
    std::fprintf(stderr, "%s\n", set_up.error().c_str());
    std::abort();
  }
}

void tear_down(const benchmark::State&) {
  g_component.reset();
  std::error_code ignored;
  std::filesystem::remove_all(g_folder, ignored);
}

void record(benchmark::State& state) {
  constexpr std::string_view kMessage =
      "desktop update check failed: error sending request for url (https://127.0.0.1/)";
  // Warm-up: the thread's line buffer reaches its size here.
  framework::log::info("brindlemarsh_desktop_lib", kMessage);
  const std::size_t before = framework::testing::thread_allocations();
  for (auto _ : state) framework::log::info("brindlemarsh_desktop_lib", kMessage);
  state.counters["allocs_per_record"] =
      benchmark::Counter(static_cast<double>(framework::testing::thread_allocations() - before) /
                             static_cast<double>(state.iterations()),
                         benchmark::Counter::kAvgThreads);
  state.SetItemsProcessed(state.iterations());
}

void filtered_out(benchmark::State& state) {
  for (auto _ : state) framework::log::debug("brindlemarsh_desktop_lib", "not at this level");
  state.SetItemsProcessed(state.iterations());
}

void register_all() {
  struct Variant {
    const char* name;
    void (*setup)(const benchmark::State&);
  };
  const Variant variants[] = {
      {"record/stream+file", [](const benchmark::State&) { set_up(Outputs::StreamAndFile); }},
      {"record/file", [](const benchmark::State&) { set_up(Outputs::FileOnly); }},
      {"record/stream", [](const benchmark::State&) { set_up(Outputs::StreamOnly); }},
  };
  for (const Variant& v : variants) {
    benchmark::RegisterBenchmark(v.name, record)
        ->Setup(v.setup)
        ->Teardown(tear_down)
        ->Threads(1)
        ->Threads(8)
        ->UseRealTime();
  }
  benchmark::RegisterBenchmark("filtered_out", filtered_out)
      ->Setup(variants[0].setup)
      ->Teardown(tear_down)
      ->Threads(1)
      ->Threads(8)
      ->UseRealTime();
}

}  // namespace

int main(int argc, char** argv) {
  g_null_fd = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
  register_all();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
