#include "framework/semver/version.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using framework::semver::compare;
using framework::semver::compare_precedence;
using framework::semver::parse;
using framework::semver::Version;

Version v(const char* text) {
  auto parsed = parse(text);
  if (!parsed) throw std::runtime_error(parsed.error());
  return *parsed;
}

TEST(SemverParse, AcceptsAndPrintsCanonically) {
  struct Case {
    const char* text;
    Version expected;
  };
  const Case cases[] = {
      {"0.1.0", {0, 1, 0, {}, {}}},
      {"1.2.3-rc.1", {1, 2, 3, {"rc", "1"}, {}}},
      {"1.2.3+build.05", {1, 2, 3, {}, {"build", "05"}}},
      {"1.0.0-alpha-1.x+001", {1, 0, 0, {"alpha-1", "x"}, {"001"}}},
      {"18446744073709551615.0.0", {18446744073709551615ull, 0, 0, {}, {}}},
  };
  for (const Case& c : cases) {
    const auto got = parse(c.text);
    ASSERT_TRUE(got.ok()) << c.text << ": " << got.error();
    EXPECT_EQ(*got, c.expected) << c.text;
    EXPECT_EQ(framework::semver::to_string(*got), c.text);
  }
}

TEST(SemverParse, RejectsWhatIsNotASemanticVersion) {
  const char* bad[] = {"",       "0.1",       "v0.1.0",     "01.1.0",   "0.01.0",
                       "0.1.0-", "0.1.0+",    "0.1.0-a..b", "0.1.0-01", "0.1.0 ",
                       " 0.1.0", "0.1.0-a_b", "1.2.3.4",    "a.b.c",    "18446744073709551616.0.0",
                       "0.1.0x"};
  for (const char* text : bad) {
    const auto got = parse(text);
    EXPECT_FALSE(got.ok()) << '"' << text << '"';
    if (!got) {
      EXPECT_EQ(got.error().rfind("invalid semantic version \"", 0), 0u) << got.error();
    }
  }
}

TEST(SemverOrder, AscendingChainWithBuildMetadataAsLastTieBreak) {
  // Each is lower than the next by `compare`.
  const std::vector<const char*> chain = {
      "0.1.0-alpha", "0.1.0-alpha.1", "0.1.0-alpha.beta", "0.1.0-beta.2", "0.1.0-beta.11",
      "0.1.0-rc.1",  "0.1.0",         "0.1.0+1",          "0.1.0+2",      "0.1.0+002",
      "0.1.0+10",    "0.1.0+10.1",    "0.1.0+a",          "0.1.1",        "0.2.0",
      "1.0.0",
  };
  for (std::size_t i = 0; i + 1 < chain.size(); ++i) {
    EXPECT_TRUE(compare(v(chain[i]), v(chain[i + 1])) < 0) << chain[i] << " < " << chain[i + 1];
    EXPECT_TRUE(compare(v(chain[i + 1]), v(chain[i])) > 0) << chain[i + 1] << " > " << chain[i];
  }
}

TEST(SemverOrder, PrecedenceIgnoresBuildMetadata) {
  EXPECT_TRUE(compare_precedence(v("0.1.0+1"), v("0.1.0")) == 0);
  EXPECT_TRUE(compare(v("0.1.0+1"), v("0.1.0")) > 0);
  EXPECT_TRUE(compare(v("0.1.0-rc.1"), v("0.1.0")) < 0);
  EXPECT_TRUE(compare(v("0.1.0"), v("0.1.0")) == 0);
  EXPECT_TRUE(compare(v("0.1.0+x.1"), v("0.1.0+x.1")) == 0);
}

}  // namespace
