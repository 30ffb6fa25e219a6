#include "src/update_task.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <utility>

#include "framework/tasks/async_runtime.h"
#include "framework/updater/updater.h"
#include "tests/support/app_fixture.h"

namespace {

using brm::testing::CapturedLog;
using framework::json::Value;
using ::testing::ElementsAre;

framework::core::AppContext context_with(Value updater_config) {
  framework::core::AppContext context;
  context.package.name = "Brindlemarsh";
  context.package.version = framework::semver::parse("0.1.0").value();
  context.config.plugins.emplace("updater", std::move(updater_config));
  return context;
}

framework::core::App build(framework::core::AppContext context) {
  framework::core::AppBuilder builder;
  builder.component(std::make_unique<framework::updater::UpdaterComponent>());
  return brm::testing::build_app(builder, std::move(context));
}

class UpdateTaskTest : public ::testing::Test {
 protected:
  void SetUp() override { runtime::test::test_runtime().reset(); }
  void TearDown() override { framework::tasks::wait_until_idle(); }
};

TEST_F(UpdateTaskTest, AFailureIsOneWarnRecordWithTheUpdatersText) {
  struct Case {
    Value config;
    std::string record;
  };
  const Case cases[] = {
      {Value::object({{"pubkey", "k"}}),
       "WARN brindlemarsh_desktop_lib desktop update check failed: Updater does not have any "
       "endpoints set."},
      {Value::object(
           {{"endpoints", Value::array({"http://127.0.0.1:1/latest.json"})}, {"pubkey", "k"}}),
       "WARN brindlemarsh_desktop_lib desktop update check failed: The configured updater "
       "endpoint must use a secure protocol like `https`."},
  };
  for (const Case& c : cases) {
    CapturedLog log;
    framework::core::App app = build(context_with(c.config));
    brm::spawn_update_check(app.handle());
    framework::tasks::wait_until_idle();
    EXPECT_THAT(log.records(), ElementsAre(c.record));
  }
}

TEST_F(UpdateTaskTest, NoResponseFromTheEndpointIsTheClientsErrorAfterTheUpdatersRecord) {
  CapturedLog log;
  // Port 1 on loopback: nothing listens, the connection is refused.
  framework::core::App app = build(context_with(Value::object(
      {{"endpoints", Value::array({"https://127.0.0.1:1/latest.json"})}, {"pubkey", "k"}})));
  brm::run_update_check(app.handle());
  const auto records = log.records();
  ASSERT_EQ(records.size(), 3u);
  EXPECT_EQ(records[0],
            "DEBUG framework::updater checking for updates https://127.0.0.1:1/latest.json");
  EXPECT_THAT(records[1], ::testing::StartsWith(
                              "ERROR framework::updater failed to check for updates: error sending "
                              "request for url (https://127.0.0.1:1/latest.json): "));
  // The same text follows the Warn record's prefix, as it came.
  EXPECT_EQ(records[1].substr(records[1].find("error sending")),
            records[2].substr(records[2].find("error sending")));
  EXPECT_THAT(records[2],
              ::testing::StartsWith("WARN brindlemarsh_desktop_lib desktop update check failed: "));
}

// No endpoints: the check fails at once with this one record, before any network work.
const char* const kNoEndpoints =
    "WARN brindlemarsh_desktop_lib desktop update check failed: Updater does not have any "
    "endpoints set.";

TEST_F(UpdateTaskTest, TheStartCheckWaitsUntilTheFirstLoadHasEndedOrItsWindowIsGone) {
  using Runtime = runtime::test::TestRuntime;
  const std::pair<const char*, void (*)(Runtime&)> ends[] = {
      {"load ended", [](Runtime& r) { r.end_load("main"); }},
      {"window closed", [](Runtime& r) { r.close_window("main"); }},
  };
  for (const auto& [name, end] : ends) {
    SCOPED_TRACE(name);
    runtime::test::test_runtime().reset();
    runtime::test::test_runtime().hold_loads();
    CapturedLog log;
    framework::core::App app = build(context_with(Value::object({{"pubkey", "k"}})));
    ASSERT_TRUE(app.webview_window("main", brm::testing::url("http://127.0.0.1:4100/")).build());
    brm::spawn_update_check_after_first_load(app.handle());
    // Long enough for a worker that does not wait to have written its record.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_THAT(log.records(), ::testing::IsEmpty());
    end(runtime::test::test_runtime());
    framework::tasks::wait_until_idle();
    EXPECT_THAT(log.records(), ElementsAre(kNoEndpoints));
  }
}

TEST_F(UpdateTaskTest, WithoutAWindowOrFromTheTrayTheCheckRunsAtOnce) {
  {
    SCOPED_TRACE("no window");
    CapturedLog log;
    framework::core::App app = build(context_with(Value::object({{"pubkey", "k"}})));
    brm::spawn_update_check_after_first_load(app.handle());
    framework::tasks::wait_until_idle();
    EXPECT_THAT(log.records(), ElementsAre(kNoEndpoints));
  }
  {
    SCOPED_TRACE("tray's check while the first load is under way");
    runtime::test::test_runtime().hold_loads();
    CapturedLog log;
    framework::core::App app = build(context_with(Value::object({{"pubkey", "k"}})));
    ASSERT_TRUE(app.webview_window("main", brm::testing::url("http://127.0.0.1:4100/")).build());
    brm::spawn_update_check(app.handle());
    framework::tasks::wait_until_idle();
    EXPECT_THAT(log.records(), ElementsAre(kNoEndpoints));
  }
}

TEST_F(UpdateTaskTest, WithoutTheComponentTheUpdaterCannotBeObtained) {
  framework::core::AppBuilder builder;
  framework::core::App app = brm::testing::build_app(builder);
  framework::Status s = brm::check_and_install_update(app.handle());
  ASSERT_FALSE(s.ok());
  EXPECT_EQ(s.error(), "the updater component is not registered");
}

}  // namespace
