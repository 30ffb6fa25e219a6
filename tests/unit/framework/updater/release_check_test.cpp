#include "framework/updater/release_check.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "framework/json/reader.h"
#include "framework/log/log.h"

namespace {

using framework::updater::FoundUpdate;
using framework::updater::PackageKind;
using framework::updater::UpdaterSettings;

UpdaterSettings settings(std::optional<PackageKind> kind = PackageKind::msi) {
  UpdaterSettings s;
  s.current_version = framework::semver::parse("0.1.0").value();
  s.package_kind = kind;
  return s;
}

framework::Result<std::optional<FoundUpdate>> select(const std::string& manifest_text,
                                                     const UpdaterSettings& s = settings()) {
  auto manifest =
      framework::updater::read_release_manifest(framework::json::parse(manifest_text).value());
  if (!manifest) return framework::make_error("manifest: " + manifest.error());
  return framework::updater::select_update(*manifest, s);
}

std::string with_version(const std::string& version) {
  return R"({"version":")" + version +
         R"(","platforms":{"windows-x86_64-msi":{"url":"https://h/msi","signature":"m"}}})";
}

TEST(ReleaseCheck, NewerByPrecedenceThenBuildMetadata) {
  struct Case {
    const char* version;
    bool newer;
  };
  const Case cases[] = {
      {"0.1.0", false}, {"v0.1.0", false}, {"0.1.0-rc.1", false},
      {"0.0.9", false}, {"0.1.0+1", true}, {"0.2.0-beta.1", true},
      {"0.1.1", true},  {"1.0.0", true},   {"vvv0.1.0+build.007", true},
  };
  for (const Case& c : cases) {
    auto got = select(with_version(c.version));
    ASSERT_TRUE(got.ok()) << c.version << ": " << got.error();
    EXPECT_EQ(got->has_value(), c.newer) << c.version;
  }
  auto found = select(with_version("v0.2.0-beta.1"));
  ASSERT_TRUE(found.ok() && found->has_value());
  EXPECT_EQ((*found)->version, "0.2.0-beta.1");
  EXPECT_EQ((*found)->download_url, "https://h/msi");
  EXPECT_EQ((*found)->signature, "m");
}

TEST(ReleaseCheck, PlatformKeysInOrderWithTheTopLevelPairForEveryKey) {
  struct Case {
    std::string platforms;  // the manifest after "version"
    std::string url;
  };
  const Case cases[] = {
      {R"("platforms":{"windows-x86_64":{"url":"https://h/plain","signature":"s"}})",
       "https://h/plain"},
      {R"("platforms":{"windows-x86_64":["https://h/plain","s"],
                       "windows-x86_64-msi":["https://h/msi","s"]})",
       "https://h/msi"},
      {R"("url":"https://h/top","signature":"s")", "https://h/top"},
      {R"("platforms":null,"url":"https://h/top","signature":"s")", "https://h/top"},
  };
  for (const Case& c : cases) {
    auto got = select(R"({"version":"0.2.0",)" + c.platforms + "}");
    ASSERT_TRUE(got.ok() && got->has_value()) << c.platforms;
    EXPECT_EQ((*got)->download_url, c.url) << c.platforms;
  }
}

TEST(ReleaseCheck, NoUsableKeyFailsEvenForAReleaseThatIsNotNewer) {
  for (const char* version : {"0.1.0", "0.2.0"}) {
    auto got = select(
        std::string(R"({"version":")") + version +
        R"(","platforms":{"linux-x86_64":["https://h/x","s"],"Windows-x86_64":["https://h/y","s"]}})");
    ASSERT_FALSE(got.ok()) << version;
    EXPECT_EQ(got.error(),
              "None of the fallback platforms `[\"windows-x86_64-msi\", \"windows-x86_64\"]` were "
              "found in the response `platforms` object");
  }
  // A build without a package kind tries the plain key alone.
  auto got = select(R"({"version":"0.2.0","platforms":{}})", settings(std::nullopt));
  ASSERT_FALSE(got.ok());
  EXPECT_EQ(got.error(),
            "None of the fallback platforms `[\"windows-x86_64\"]` were found in the response "
            "`platforms` object");
}

class Records final : public framework::log::Logger {
 public:
  Records() { framework::log::attach(*this, framework::log::Level::Debug); }
  ~Records() { framework::log::detach(*this); }
  void write(framework::log::Level, std::string_view target,
             std::string_view message) noexcept override {
    lines.push_back(std::string(target) + " " + std::string(message));
  }
  std::vector<std::string> lines;
};

TEST(ReleaseCheck, EachKeyTriedIsADebugRecordOfTheUpdater) {
  Records records;
  ASSERT_TRUE(
      select(R"({"version":"0.2.0","platforms":{"windows-x86_64":["https://h/p","s"]}})").ok());
  EXPECT_THAT(
      records.lines,
      ::testing::ElementsAre(
          "framework::updater Searching for updater target 'windows-x86_64-msi' in release data",
          "framework::updater Searching for updater target 'windows-x86_64' in release data"));
}

TEST(ReleaseCheck, EndpointPlaceholdersAreReplacedEncodedFormsFirst) {
  UpdaterSettings s = settings();
  s.current_version = framework::semver::parse("0.1.0+b.1").value();
  EXPECT_EQ(framework::updater::endpoint_address(
                "https://h/%7B%7Btarget%7D%7D/{{arch}}/%7B%7Bcurrent_version%7D%7D/"
                "{{bundle_type}}?v={{current_version}}",
                s),
            "https://h/windows/x86_64/0.1.0%2Bb.1/msi?v=0.1.0%2Bb.1");
  EXPECT_EQ(
      framework::updater::endpoint_address("https://h/{{bundle_type}}", settings(std::nullopt)),
      "https://h/unknown");
  EXPECT_EQ(
      framework::updater::endpoint_address("https://h/releases/latest/download/latest.json", s),
      "https://h/releases/latest/download/latest.json");
}

TEST(ReleaseCheck, PluginConfigurationNeedsHttpsEndpoints) {
  using framework::json::Value;
  struct Case {
    Value config;
    std::string error;  // empty: accepted
  };
  const Case cases[] = {
      {Value::object({{"active", true},
                      {"endpoints", Value::array({"https://h/latest.json"})},
                      {"pubkey", "k"}}),
       ""},
      {Value::object({{"endpoints", Value::array({})}, {"pubkey", "k"}}),
       "Updater does not have any endpoints set."},
      {Value::object({{"pubkey", "k"}}), "Updater does not have any endpoints set."},
      {Value::object({{"endpoints", Value::array({"http://h/latest.json"})}, {"pubkey", "k"}}),
       "The configured updater endpoint must use a secure protocol like `https`."},
      {Value::object({{"endpoints", Value::array({"https://h/"})}}), "missing field `pubkey`"},
  };
  for (const Case& c : cases) {
    UpdaterSettings s;
    framework::Status read = framework::updater::read_plugin_config(&c.config, s);
    EXPECT_EQ(read.ok() ? std::string() : read.error(), c.error);
  }
}

}  // namespace
