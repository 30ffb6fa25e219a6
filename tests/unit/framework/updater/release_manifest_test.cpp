#include "framework/updater/release_manifest.h"

#include <gtest/gtest.h>

#include <string>

#include "framework/json/reader.h"

namespace {

using framework::updater::read_release_manifest;
using framework::updater::ReleaseManifest;

framework::Result<ReleaseManifest> read(const std::string& text) {
  auto document = framework::json::parse(text);
  if (!document) return framework::make_error("not JSON: " + document.error());
  return read_release_manifest(*document);
}

const std::string kEntry = R"({"url":"https://127.0.0.1/p.msi","signature":"c2ln"})";

TEST(ReleaseManifest, FailuresCarryTheTypedReadersAndTheFixedTexts) {
  struct Case {
    std::string text;
    std::string error;
  };
  const Case cases[] = {
      {R"({"version":"0.2.0","name":"0.2.0","platforms":{}})", "duplicate field `version`"},
      {R"({"notes":"x","platforms":{}})", "missing field `version`"},
      {R"({"version":2,"platforms":{}})", "invalid type: integer `2`, expected a string"},
      {R"({"version":"0.2","platforms":{}})",
       "invalid semantic version \"0.2\": expected \".\" after the minor number"},
      {R"({"version":"0.2.0","notes":true,"platforms":{}})",
       "invalid type: boolean `true`, expected a string"},
      {R"({"version":"0.2.0","pub_date":"2026-02-30T00:00:00Z","platforms":{}})",
       "invalid value for `pub_date`: input is out of range"},
      {R"({"version":"0.2.0","pub_date":"2026-01-01","platforms":{}})",
       "invalid value for `pub_date`: premature end of input"},
      {R"({"version":"0.2.0","platforms":[]})", "invalid type: sequence, expected a map"},
      {R"({"version":"0.2.0","platforms":null,"signature":"s"})",
       "the `url` field was not set on the updater response"},
      {R"({"version":"0.2.0","url":"https://127.0.0.1/p.msi"})",
       "the `signature` field was not set on the updater response"},
      {R"({"version":"0.2.0","platforms":{"windows-x86_64":{"url":"https://x/"}}})",
       "missing field `signature`"},
      {R"({"version":"0.2.0","platforms":{"windows-x86_64":["https://x/"]}})",
       "invalid length 1, expected a platform entry with 2 elements"},
      {R"({"version":"0.2.0","platforms":{"windows-x86_64":{"url":"nope","signature":"s"}}})",
       "relative URL without a base"},
      {R"(["0.2.0",null,null])", "invalid length 3, expected a release manifest with 6 elements"},
      {R"("0.2.0")", "invalid type: string \"0.2.0\", expected a release manifest"},
  };
  for (const Case& c : cases) {
    auto got = read(c.text);
    ASSERT_FALSE(got.ok()) << c.text;
    EXPECT_EQ(got.error(), c.error) << c.text;
  }
}

TEST(ReleaseManifest, VersionSpellingsAndRepeatedKeys) {
  struct Case {
    std::string text;
    std::string version;
  };
  const Case cases[] = {
      {R"({"name":"0.2.0","platforms":{}})", "0.2.0"},
      {R"({"version":"vv0.1.0+1","platforms":{}})", "0.1.0+1"},
      // The generic reading keeps the later of two keys.
      {R"({"version":"0.9.0","version":"0.3.0-beta.1","platforms":{}})", "0.3.0-beta.1"},
  };
  for (const Case& c : cases) {
    auto got = read(c.text);
    ASSERT_TRUE(got.ok()) << c.text << ": " << got.error();
    EXPECT_EQ(framework::semver::to_string(got->version), c.version) << c.text;
  }
}

TEST(ReleaseManifest, PlatformsMakeTheTopLevelPairIgnoredAndBothEntryFormsRead) {
  // With "platforms", the top-level pair is ignored, whatever it holds.
  auto got = read(R"({"version":"0.2.0","notes":"n","pub_date":"2026-12-16T10:30:00.5+01:00",
    "url":"not a url","signature":7,
    "platforms":{"windows-x86_64-msi":)" +
                  kEntry + R"(,"windows-x86_64":["https://127.0.0.1/a.exe","sig2"]}})");
  ASSERT_TRUE(got.ok()) << got.error();
  ASSERT_TRUE(got->platforms);
  ASSERT_EQ(got->platforms->size(), 2u);
  EXPECT_EQ(got->platforms->at("windows-x86_64-msi").url.href(), "https://127.0.0.1/p.msi");
  EXPECT_EQ(got->platforms->at("windows-x86_64-msi").signature, "c2ln");
  EXPECT_EQ(got->platforms->at("windows-x86_64").url.href(), "https://127.0.0.1/a.exe");
  EXPECT_EQ(got->platforms->at("windows-x86_64").signature, "sig2");
  EXPECT_EQ(got->notes, "n");
}

TEST(ReleaseManifest, SixElementArrayReadsLikeTheObject) {
  auto got = read(R"(["v0.2.0", null, "2026-12-16T10:30:00Z", null, "https://127.0.0.1/p.msi",
                      "sig"])");
  ASSERT_TRUE(got.ok()) << got.error();
  EXPECT_EQ(framework::semver::to_string(got->version), "0.2.0");
  EXPECT_FALSE(got->platforms);
  ASSERT_TRUE(got->url);
  EXPECT_EQ(got->url->href(), "https://127.0.0.1/p.msi");
  EXPECT_EQ(got->signature, "sig");
}

}  // namespace
