#include "src/context_thread.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <string>

#include "framework/base/fatal.h"

namespace brm {

namespace {

struct ThreadWork {
  ContextBody body;
  std::optional<framework::core::AppContext> result;
};

// The thread's first allocation opens a malloc arena of its own, which glibc then grows a page
// at a time with one mprotect call each: about a hundred for a context. Growing it up front by
// about what a context holds takes four; the freed space stays ready for the build.
void grow_heap_for_context() {
  constexpr std::size_t kChunk = 96 * 1024;  // under the mmap threshold: from the arena
  void* chunks[4];
  for (void*& chunk : chunks) {
    chunk = std::malloc(kChunk);
    // Written, so that the pair is not optimised away.
    if (chunk) *static_cast<volatile char*>(chunk) = 0;
  }
  for (void* chunk : chunks) std::free(chunk);
}

void* context_thread_main(void* arg) {
  auto* work = static_cast<ThreadWork*>(arg);
  pthread_setname_np(pthread_self(), "build-context");
  grow_heap_for_context();
  try {
    work->result = work->body();
  } catch (const std::exception& e) {
    // The thread ends without a context; `run` reports that and stops.
    std::string report = std::string("context thread failed: ") + e.what() + "\n";
    std::fputs(report.c_str(), stderr);
  }
  return nullptr;
}

}  // namespace

std::optional<framework::core::AppContext> build_on_context_thread(ContextBody body,
                                                                   ThreadStart start) {
  ThreadWork work{std::move(body), std::nullopt};
  pthread_attr_t attr;
  pthread_attr_init(&attr);
  int rc = pthread_attr_setstacksize(&attr, kContextThreadStack);
  pthread_t thread;
  if (rc == 0) rc = start(&thread, &attr, &context_thread_main, &work);
  pthread_attr_destroy(&attr);
  if (rc != 0) {
    framework::base::fatal_error(
        "unable to create thread with 8MiB stack: " + std::string(std::strerror(rc)) +
        " (os error " + std::to_string(rc) + ")");
  }
  pthread_join(thread, nullptr);
  return std::move(work.result);
}

}  // namespace brm
