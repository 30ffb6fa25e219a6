/*
 * Checks webview_level, which maps the numbers 1 to 5 to Trace through Error and returns no level
 * for any other number. It also checks log_from_webview, which logs under the target "webview", or
 * "webview:<location>" when a non-empty location is given. Records below the configured level are
 * dropped, and multi-line messages are kept whole.
 */
#include "framework/log/webview_log.h"

#include <gtest/gtest.h>

#include "framework/log/log_component.h"
#include "tests/support/file_fixtures.h"

namespace framework::log {
namespace {

using namespace std::chrono;

TEST(WebviewLog, NumericLevels) {
  struct Case {
    std::int64_t number;
    std::optional<Level> level;
  };
  const Case cases[] = {{1, Level::Trace}, {2, Level::Debug}, {3, Level::Info},
                        {4, Level::Warn},  {5, Level::Error}, {0, std::nullopt},
                        {6, std::nullopt}, {-1, std::nullopt}};
  // Zero, six and negative numbers fall outside 1 to 5 and give no level.
  for (const Case& c : cases) EXPECT_EQ(webview_level(c.number), c.level) << c.number;
}

TEST(WebviewLog, TargetNamesTheLocationWhenThePageGivesOne) {
  test_support::PipeCapture out;
  LogSettings settings;
  settings.level = Level::Debug;
  settings.outputs = {LogOutput::stream(out.fd())};
  settings.clock = [] { return TimePoint{sys_days{2026y / 3 / 4} + 10h}; };
  LogComponent component(settings);
  ASSERT_TRUE(component.setup("com.brindlemarsh.desktop"));

  log_from_webview(Level::Info, "loaded", "http://127.0.0.1:9/index.html:12:3");
  log_from_webview(Level::Warn, "no location", std::nullopt);
  // An empty location is treated the same as no location, so the target is plain "webview".
  log_from_webview(Level::Error, "empty location", "");
  // Trace is below the configured Debug level, so this record is absent from the expected output.
  log_from_webview(Level::Trace, "below the level", "x");
  log_from_webview(Level::Debug, "two\nlines", "page.js");

  EXPECT_EQ(out.finish(),
            "[2026-03-04][10:00:00][webview:http://127.0.0.1:9/index.html:12:3][INFO] loaded\n"
            "[2026-03-04][10:00:00][webview][WARN] no location\n"
            "[2026-03-04][10:00:00][webview][ERROR] empty location\n"
            "[2026-03-04][10:00:00][webview:page.js][DEBUG] two\nlines\n");
}

}  // namespace
}  // namespace framework::log
