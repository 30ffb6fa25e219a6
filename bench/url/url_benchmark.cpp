// Parsing throughput over the WPT inputs and over the committed corpus of realistic URLs,
// with the heap allocations each parse makes.
#include <benchmark/benchmark.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "framework/url/url.h"
#include "tests/support/allocation_counter.h"

namespace {

using framework::url::Url;

// One parse input. The base is present only when the test gave a base and that base itself parsed.
struct Case {
  std::string input;
  std::optional<Url> base;
};

// Entries that are not objects are skipped. A base that fails to parse is dropped and its input is
// parsed without one, so inputs meant to fail stay in the set.
std::vector<Case> wpt_cases() {
  std::ifstream file(std::string(BRM_TESTDATA_DIR) + "/wpt/urltestdata.json");
  std::vector<Case> cases;
  for (const auto& test : nlohmann::json::parse(file)) {
    if (!test.is_object()) continue;
    Case c{test["input"].get<std::string>(), std::nullopt};
    if (!test["base"].is_null()) {
      auto base = framework::url::parse(test["base"].get<std::string>());
      if (base.ok()) c.base = *base;
    }
    cases.push_back(std::move(c));
  }
  return cases;
}

// One case per line. With ascii_only, a line is kept only if every byte is below 0x80.
std::vector<Case> corpus_cases(bool ascii_only) {
  std::ifstream file(std::string(BRM_SOURCE_DIR) + "/bench/data/urls.txt");
  std::vector<Case> cases;
  for (std::string line; std::getline(file, line);) {
    bool ascii = true;
    for (unsigned char c : line) ascii = ascii && c < 0x80;
    if (!ascii_only || ascii) cases.push_back({line, std::nullopt});
  }
  return cases;
}

// Input bytes are summed once, outside the timing. Allocations are counted on this thread over all
// iterations and divided by parses: 3 iterations of 100 cases with 600 allocations gives 2
// allocs_per_url.
void run(benchmark::State& state, const std::vector<Case>& cases) {
  std::size_t bytes = 0;
  for (const auto& c : cases) bytes += c.input.size();
  std::size_t parsed = 0;
  const std::size_t before = runtime::test::thread_allocations();
  for (auto _ : state) {
    for (const auto& c : cases) {
      auto url = framework::url::parse(c.input, c.base ? &*c.base : nullptr);
      parsed += url.ok();
      benchmark::DoNotOptimize(url);
    }
  }
  const auto urls = static_cast<double>(state.iterations() * cases.size());
  state.SetItemsProcessed(static_cast<std::int64_t>(urls));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
  state.counters["allocs_per_url"] =
      static_cast<double>(runtime::test::thread_allocations() - before) / urls;
  // The share of parses that succeeded. For the WPT set it stays under 1, because inputs meant to
  // fail are included.
  state.counters["parsed_share"] = static_cast<double>(parsed) / urls;
}

void BM_ParseWpt(benchmark::State& state) {
  // Function-local static, so the file is read once per process even though the benchmark function
  // is entered more than once.
  static const auto cases = wpt_cases();
  run(state, cases);
}

void BM_ParseCorpus(benchmark::State& state) {
  static const auto cases = corpus_cases(false);
  run(state, cases);
}

void BM_ParseCorpusAsciiOnly(benchmark::State& state) {
  static const auto cases = corpus_cases(true);
  run(state, cases);
}

BENCHMARK(BM_ParseWpt);
BENCHMARK(BM_ParseCorpus);
BENCHMARK(BM_ParseCorpusAsciiOnly);

}  // namespace

BENCHMARK_MAIN();
