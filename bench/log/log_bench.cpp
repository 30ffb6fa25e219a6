// Records per second through the facade: into the program's two outputs (a stream standing in
// for standard output, here /dev/null, and a real log file with the program's limit), and
// into each alone. Also counts allocations per record once each thread is warmed up, and the
// system calls per record, in a child process that the benchmark traces.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/ptrace.h>
#include <sys/syscall.h>
#include <sys/wait.h>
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

constexpr std::string_view kTarget = "brindlemarsh_desktop_lib";
constexpr std::string_view kMessage =
    "desktop update check failed: error sending request for url (https://127.0.0.1/)";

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

void tear_down() {
  g_component.reset();
  std::error_code ignored;
  std::filesystem::remove_all(g_folder, ignored);
}

void record(benchmark::State& state) {
  // Warm-up: the thread's line buffer reaches its size here.
  framework::log::info(kTarget, kMessage);
  const std::size_t before = runtime::test::thread_allocations();
  for (auto _ : state) framework::log::info(kTarget, kMessage);
  state.counters["allocs_per_record"] =
      benchmark::Counter(static_cast<double>(runtime::test::thread_allocations() - before) /
                             static_cast<double>(state.iterations()),
                         benchmark::Counter::kAvgThreads);
  state.SetItemsProcessed(state.iterations());
}

// The traced child: its records come between two getppid calls, which mark where counting
// starts and ends.
[[noreturn]] void write_traced_records(Outputs outputs, int records) {
  ::ptrace(PTRACE_TRACEME, 0, nullptr, nullptr);
  ::raise(SIGSTOP);
  set_up(outputs);
  framework::log::info(kTarget, kMessage);  // warm-up, as in `record`
  (void)::syscall(SYS_getppid);
  for (int i = 0; i < records; ++i) framework::log::info(kTarget, kMessage);
  (void)::syscall(SYS_getppid);
  tear_down();
  ::_exit(0);
}

// The write calls and all other system calls per record, counted at each call's entry.
void syscalls(benchmark::State& state, Outputs outputs) {
  constexpr int kRecords = 2000;
  long writes = 0;
  long others = 0;
  for (auto _ : state) {
    pid_t child = ::fork();
    if (child == 0) write_traced_records(outputs, kRecords);
    int status = 0;
    ::waitpid(child, &status, 0);  // stopped at its own SIGSTOP
    ::ptrace(PTRACE_SETOPTIONS, child, nullptr, PTRACE_O_TRACESYSGOOD | PTRACE_O_EXITKILL);
    int markers = 0;
    int pass_on = 0;
    while (true) {
      ::ptrace(PTRACE_SYSCALL, child, nullptr, pass_on);
      pass_on = 0;
      if (::waitpid(child, &status, 0) < 0 || WIFEXITED(status) || WIFSIGNALED(status)) break;
      if (WSTOPSIG(status) != (SIGTRAP | 0x80)) {
        pass_on = WSTOPSIG(status);  // a signal of the child's own, delivered
        continue;
      }
      __ptrace_syscall_info info{};
      ::ptrace(PTRACE_GET_SYSCALL_INFO, child, sizeof info, &info);
      if (info.op != PTRACE_SYSCALL_INFO_ENTRY) continue;
      if (info.entry.nr == SYS_getppid) {
        ++markers;
      } else if (markers == 1) {
        ++(info.entry.nr == SYS_write ? writes : others);
      }
    }
  }
  const double records = static_cast<double>(kRecords) * static_cast<double>(state.iterations());
  state.counters["writes_per_record"] = static_cast<double>(writes) / records;
  state.counters["other_syscalls_per_record"] = static_cast<double>(others) / records;
}

void filtered_out(benchmark::State& state) {
  for (auto _ : state) framework::log::debug(kTarget, "not at this level");
  state.SetItemsProcessed(state.iterations());
}

template <Outputs kOutputs>
void set_up_for(const benchmark::State&) {
  set_up(kOutputs);
}

void tear_down_after(const benchmark::State&) {
  tear_down();
}

void register_all() {
  struct Variant {
    const char* name;
    Outputs outputs;
    void (*set_up)(const benchmark::State&);
  };
  const Variant variants[] = {
      {"stream+file", Outputs::StreamAndFile, set_up_for<Outputs::StreamAndFile>},
      {"file", Outputs::FileOnly, set_up_for<Outputs::FileOnly>},
      {"stream", Outputs::StreamOnly, set_up_for<Outputs::StreamOnly>},
  };
  for (const Variant& v : variants) {
    benchmark::RegisterBenchmark((std::string("record/") + v.name).c_str(), record)
        ->Setup(v.set_up)
        ->Teardown(tear_down_after)
        ->Threads(1)
        ->Threads(8)
        ->UseRealTime();
  }
  for (const Variant& v : variants) {
    Outputs outputs = v.outputs;
    benchmark::RegisterBenchmark((std::string("syscalls/") + v.name).c_str(),
                                 [outputs](benchmark::State& state) { syscalls(state, outputs); })
        ->Iterations(1);
  }
  benchmark::RegisterBenchmark("filtered_out", filtered_out)
      ->Setup(set_up_for<Outputs::StreamAndFile>)
      ->Teardown(tear_down_after)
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
