/*
 * Checks that format_line renders a record as one line of bracketed UTC date, time, target and
 * upper-case level name, then a space, the message and a line feed. The table pins down each level
 * name, day and year edges, the epoch, empty fields and multi-line messages. A second test shows
 * that the local time zone has no effect on the date.
 */
#include "framework/log/line_format.h"

#include <gtest/gtest.h>
#include <time.h>

#include "tests/support/file_fixtures.h"

namespace framework::log {
namespace {

using namespace std::chrono;

// Adds the clock parts to midnight of the given day, so 2026-12-16 with 4h 5min 9s gives 04:05:09
// on that day.
TimePoint at(year_month_day date, hours h, minutes m, seconds s,
             milliseconds ms = milliseconds(0)) {
  return sys_days{date} + h + m + s + ms;
}

std::string line(TimePoint t, Level level, std::string_view target, std::string_view message) {
  // The buffer starts out non-empty, and each expected string holds none of this text, so a pass
  // shows that format_line replaces the buffer rather than appending to it.
  std::string out = "left over from an earlier record";
  format_line(out, t, level, target, message);
  return out;
}

TEST(LineFormat, Layout) {
  struct Case {
    TimePoint at;
    Level level;
    std::string_view target;
    std::string_view message;
    std::string_view expected;
  };
  const Case cases[] = {
      {at(2026y / 12 / 16, 4h, 5min, 9s), Level::Info, "brindlemarsh_desktop_lib",
       "Brindlemarsh desktop started",
       "[2026-12-16][04:05:09][brindlemarsh_desktop_lib][INFO] Brindlemarsh desktop started\n"},
      {at(2026y / 1 / 2, 0h, 0min, 0s), Level::Error, "t", "m",
       "[2026-01-02][00:00:00][t][ERROR] m\n"},
      {at(2026y / 1 / 2, 13h, 7min, 3s), Level::Warn, "t", "m",
       "[2026-01-02][13:07:03][t][WARN] m\n"},
      {at(2026y / 1 / 2, 13h, 7min, 3s), Level::Debug, "t", "m",
       "[2026-01-02][13:07:03][t][DEBUG] m\n"},
      {at(2026y / 1 / 2, 13h, 7min, 3s), Level::Trace, "t", "m",
       "[2026-01-02][13:07:03][t][TRACE] m\n"},
      // Sub-second parts are cut, never rounded up into the next second (or day).
      {at(2026y / 12 / 31, 23h, 59min, 59s, 999ms), Level::Info, "t", "m",
       "[2026-12-31][23:59:59][t][INFO] m\n"},
      {at(2024y / 2 / 29, 12h, 0min, 0s), Level::Info, "t", "m",
       "[2024-02-29][12:00:00][t][INFO] m\n"},
      {TimePoint{}, Level::Info, "t", "m", "[1970-01-01][00:00:00][t][INFO] m\n"},
      // Line feeds in the message are kept: the text runs on without a prefix.
      {at(2026y / 6 / 1, 8h, 0min, 0s), Level::Info, "webview", "first\nsecond\n",
       "[2026-06-01][08:00:00][webview][INFO] first\nsecond\n\n"},
      {at(2026y / 6 / 1, 8h, 0min, 0s), Level::Info, "", "", "[2026-06-01][08:00:00][][INFO] \n"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(line(c.at, c.level, c.target, c.message), c.expected);
  }
}

// Picks a UTC instant whose local date in a zone east of UTC is already the next month, so a
// formatter that used local time would print the wrong day.
TEST(LineFormat, DateIsUtcWhateverTheLocalZone) {
  // Nine hours east of UTC, without needing the zone database.
  test_support::ScopedEnv tz("TZ", "JST-9");
  ::tzset();
  // At nine hours east, 23:59:59 UTC on 31 January is 08:59:59 on 1 February locally.
  const TimePoint t = at(2026y / 1 / 31, 23h, 59min, 59s);
  const time_t seconds = system_clock::to_time_t(t);
  struct tm local;
  // These asserts check the test's own premise: tm_mon counts from zero, so 1 is February, and a
  // failure here means the zone was not applied.
  ASSERT_NE(::localtime_r(&seconds, &local), nullptr);
  ASSERT_EQ(local.tm_mon, 1) << "the local date must already be in February";
  ASSERT_EQ(local.tm_mday, 1);

  EXPECT_EQ(line(t, Level::Info, "t", "m"), "[2026-01-31][23:59:59][t][INFO] m\n");
}

}  // namespace
}  // namespace framework::log
