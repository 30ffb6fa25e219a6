#include "src/context_thread.h"

#include <cstdio>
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

void* context_thread_main(void* arg) {
  auto* work = static_cast<ThreadWork*>(arg);
  pthread_setname_np(pthread_self(), "build-context");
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
