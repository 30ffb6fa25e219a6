// Plain ASCII input takes the fast path: no ICU call and one heap allocation per parse.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <unicode/uidna.h>

#include <fstream>
#include <string>

#include "framework/url/glob.h"
#include "framework/url/url.h"
#include "tests/support/allocation_counter.h"

namespace {
int icu_calls = 0;
}  // namespace

#define BRM_SYMBOL_NAME(x) BRM_SYMBOL_NAME2(x)
#define BRM_SYMBOL_NAME2(x) #x

// Interposes ICU's ToASCII so the test sees every call the parser makes.
U_CAPI int32_t U_EXPORT2 uidna_nameToASCII_UTF8(const UIDNA* idna, const char* name, int32_t length,
                                                char* dest, int32_t capacity, UIDNAInfo* info,
                                                UErrorCode* status) {
  ++icu_calls;
  using Function = decltype(&uidna_nameToASCII_UTF8);
  static const auto real =
      reinterpret_cast<Function>(dlsym(RTLD_NEXT, BRM_SYMBOL_NAME(uidna_nameToASCII_UTF8)));
  return real(idna, name, length, dest, capacity, info, status);
}

namespace framework::url {
namespace {

using framework::testing::thread_allocations;

struct Cost {
  std::size_t allocations;
  int icu_calls;
  bool ok;
};

Cost parse_cost(std::string_view input) {
  const int icu_before = icu_calls;
  const std::size_t before = thread_allocations();
  bool ok = false;
  {
    auto url = parse(input);
    ok = url.ok();
  }
  return {thread_allocations() - before, icu_calls - icu_before, ok};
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
    EXPECT_EQ(cost.icu_calls, 0) << input;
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
    ASSERT_EQ(cost.icu_calls, 0) << line;
  }
  EXPECT_GT(ascii_lines, 10000);
}

TEST(FastPath, NonAsciiHostGoesThroughIcu) {
  const Cost cost = parse_cost(
      "https://b\xC3\xBC"
      "cher.de/");
  EXPECT_TRUE(cost.ok);
  EXPECT_EQ(cost.icu_calls, 1);
  // Non-ASCII outside the host is percent-encoded without ICU.
  EXPECT_EQ(parse_cost("https://example.com/caf\xC3\xA9").icu_calls, 0);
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
