// Plain ASCII input takes the fast path: no ICU call and one heap allocation per parse.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <unicode/uvernum.h>

#include <fstream>
#include <string>

#include "framework/url/glob.h"
#include "framework/url/url.h"
#include "tests/support/allocation_counter.h"

namespace framework::url {
namespace {

using runtime::test::thread_allocations;

// The parser opens ICU with the first host that needs it; this binary does not link it, so it
// is in the process only once the parser has opened it.
bool icu_is_open() {
  void* icu = dlopen("libicuuc.so." U_ICU_VERSION_SHORT, RTLD_NOW | RTLD_NOLOAD);
  if (icu) dlclose(icu);
  return icu != nullptr;
}

struct Cost {
  std::size_t allocations;
  bool ok;
};

Cost parse_cost(std::string_view input) {
  const std::size_t before = thread_allocations();
  bool ok = false;
  {
    auto url = parse(input);
    ok = url.ok();
  }
  return {thread_allocations() - before, ok};
}

TEST(FastPath, AsciiUrlsAllocateOnceAndSkipIcu) {
  const char* inputs[] = {
      "https://example.com",
      "https://brindlemarsh.app/",
      "HTTPS://APP.EXAMPLE.COM:443/Calls/Today?tab=1&x=y#top",
      "http://user:secret@host.example.org:8080/a/b/../c/./d.html?q=a+b#frag",
      "https://xn--bcher-kva.de/path",
      "http://192.168.0.1/status",
      "http://0x7f.1/",
      "http://[2001:db8::1]:8443/api/v1/items?id=42",
      "https://example.com/a%20b/c?d=%2F#%41",
      "https://example.com/with space/and'quote?x=\"y\"",
  };
  for (const char* input : inputs) {
    const Cost cost = parse_cost(input);
    EXPECT_TRUE(cost.ok) << input;
    EXPECT_LE(cost.allocations, 1u) << input;
    EXPECT_FALSE(icu_is_open()) << input;
  }
}

TEST(FastPath, EveryAsciiUrlOfTheBenchmarkCorpus) {
  std::ifstream file(std::string(BRM_SOURCE_DIR) + "/bench/data/urls.txt");
  ASSERT_TRUE(file.good());
  int ascii_lines = 0;
  for (std::string line; std::getline(file, line);) {
    bool ascii = true;
    for (unsigned char c : line) ascii = ascii && c < 0x80;
    if (!ascii) continue;
    ++ascii_lines;
    const Cost cost = parse_cost(line);
    ASSERT_TRUE(cost.ok) << line;
    ASSERT_LE(cost.allocations, 1u) << line;
    ASSERT_FALSE(icu_is_open()) << line;
  }
  EXPECT_GT(ascii_lines, 10000);
}

TEST(FastPath, NonAsciiHostGoesThroughIcu) {
  // Non-ASCII outside the host is percent-encoded without ICU.
  EXPECT_TRUE(parse_cost("https://example.com/caf\xC3\xA9").ok);
  EXPECT_FALSE(icu_is_open());
  auto url = parse(
      "https://b\xC3\xBC"
      "cher.de/");
  ASSERT_TRUE(url.ok());
  EXPECT_EQ(url->href(), "https://xn--bcher-kva.de/");
  EXPECT_TRUE(icu_is_open());
}

TEST(FastPath, GlobMatchingDoesNotAllocate) {
  auto glob = Glob::compile("main-[a-z]*-?");
  ASSERT_TRUE(glob.ok());
  const std::size_t before = thread_allocations();
  const bool yes = glob->matches("main-settings-panel-1");
  const bool no = glob->matches("main-1");
  EXPECT_EQ(thread_allocations(), before);
  EXPECT_TRUE(yes);
  EXPECT_FALSE(no);
}

}  // namespace
}  // namespace framework::url
