// One access check's address test: a parsed page address against the six remote patterns.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <vector>

#include "framework/acl/remote_url_pattern.h"
#include "framework/url/url.h"

namespace {

using framework::url::Url;
using framework::url::pattern::UrlPattern;

const std::vector<UrlPattern>& remote_patterns() {
  static const std::vector<UrlPattern> patterns = [] {
    std::vector<UrlPattern> out;
    for (const char* text : {"https://brindlemarsh.app/*", "https://*.brindlemarsh.app/*",
                             "https://brindlemarsh-*.previews.brindlemarsh.dev/*",
                             "https://brindlemarsh-web-*.previews.brindlemarsh.dev/*",
                             "http://localhost:*", "http://127.0.0.1:*"}) {
      auto pattern = framework::acl::compile_remote_pattern(text);
      if (!pattern) std::abort();
      out.push_back(std::move(pattern.value()));
    }
    return out;
  }();
  return patterns;
}

void check_address(benchmark::State& state, const char* address, bool expected) {
  const std::vector<UrlPattern>& patterns = remote_patterns();
  auto url = framework::url::parse(address);
  if (!url) std::abort();
  const Url page = std::move(url.value());
  for (auto _ : state) {
    const bool admitted = std::any_of(patterns.begin(), patterns.end(),
                                      [&](const UrlPattern& p) { return p.test(page); });
    if (admitted != expected) std::abort();
    benchmark::DoNotOptimize(admitted);
  }
}

BENCHMARK_CAPTURE(check_address, hit_hosted, "https://brindlemarsh.app/calls/42?tab=chat#m", true);
BENCHMARK_CAPTURE(check_address, hit_subdomain, "https://eu.app.brindlemarsh.app/calls/42", true);
BENCHMARK_CAPTURE(check_address, hit_preview_web,
                  "https://brindlemarsh-web-pr-7.previews.brindlemarsh.dev/", true);
BENCHMARK_CAPTURE(check_address, hit_loopback_last, "http://127.0.0.1:5173/a/b?q=1#f", true);
BENCHMARK_CAPTURE(check_address, miss_other_site, "https://example.com/calls/42", false);
BENCHMARK_CAPTURE(check_address, miss_hosted_over_http, "http://brindlemarsh.app/calls", false);
BENCHMARK_CAPTURE(check_address, miss_lookalike_host,
                  "https://brindlemarsh.app.evil.example/calls/42", false);

}  // namespace

BENCHMARK_MAIN();
