// One access check's address test: a parsed page address against the context's remote
// patterns, with addresses made from this build's domain settings.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "context/build_settings.h"
#include "context/remote_url_patterns.h"
#include "framework/acl/remote_url_pattern.h"
#include "framework/url/url.h"

namespace {

using framework::url::Url;
using framework::url::pattern::UrlPattern;

// Compiles the patterns on first use and keeps them for the process. Any pattern that fails to
// compile aborts, so every case measures the full table.
const std::vector<UrlPattern>& remote_patterns() {
  static const std::vector<UrlPattern> patterns = [] {
    std::vector<UrlPattern> out;
    for (std::string_view text : brm::context::kRemoteUrlPatterns) {
      auto pattern = framework::acl::compile_remote_pattern(text);
      if (!pattern) std::abort();
      out.push_back(std::move(pattern.value()));
    }
    return out;
  }();
  return patterns;
}

// The address is parsed once, outside the loop, so only pattern tests are timed. any_of stops at
// the first match, so a hit costs less the earlier its pattern comes, and a miss tests every
// pattern. An outcome other than `expected` aborts rather than time the wrong path.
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

BENCHMARK_CAPTURE(check_address, hit_hosted, "https://" BRM_HOSTED_DOMAIN "/calls/42?tab=chat#m",
                  true);
BENCHMARK_CAPTURE(check_address, hit_subdomain, "https://eu.app." BRM_HOSTED_DOMAIN "/calls/42",
                  true);
BENCHMARK_CAPTURE(check_address, hit_preview_web,
                  "https://" BRM_PREVIEW_PREFIX_REPOSITORY "-pr-7." BRM_PREVIEW_DOMAIN "/", true);
BENCHMARK_CAPTURE(check_address, hit_loopback_last, "http://127.0.0.1:5173/a/b?q=1#f", true);
BENCHMARK_CAPTURE(check_address, miss_other_site, "https://example.com/calls/42", false);
// The hosted domain over plain http is expected to be refused.
BENCHMARK_CAPTURE(check_address, miss_hosted_over_http, "http://" BRM_HOSTED_DOMAIN "/calls",
                  false);
// A host that only begins with the hosted domain is expected to be refused.
BENCHMARK_CAPTURE(check_address, miss_lookalike_host,
                  "https://" BRM_HOSTED_DOMAIN ".evil.example/calls/42", false);

}  // namespace

BENCHMARK_MAIN();
