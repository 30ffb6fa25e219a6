#include "framework/updater/rfc3339.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(Rfc3339, FormAndRanges) {
  struct Case {
    const char* text;
    const char* error;  // empty: accepted
  };
  const Case cases[] = {
      {"2026-12-16T10:30:00Z", ""},
      {"2026-12-16t10:30:00.123456789z", ""},
      {"2026-12-16 10:30:00+14:00", ""},
      {"2024-02-29T23:59:60-00:30", ""},
      {"2026-02-29T00:00:00Z", "input is out of range"},
      {"1900-02-29T00:00:00Z", "input is out of range"},
      {"2000-02-29T00:00:00Z", ""},
      {"2026-13-01T00:00:00Z", "input is out of range"},
      {"2026-12-16T24:00:00Z", "input is out of range"},
      {"2026-12-16T10:30:00+24:00", "input is out of range"},
      {"2026-12-16T10:30:00", "premature end of input"},
      {"2026-12-16T10:30:00.Z", "input contains invalid characters"},
      {"2026-12-16T10:30Z", "input contains invalid characters"},
      {"2026-12-16T10:30:00Zjunk", "trailing input"},
      {"26-12-16T10:30:00Z", "input contains invalid characters"},
      {"", "premature end of input"},
  };
  for (const Case& c : cases) {
    framework::Status s = framework::updater::check_rfc3339(c.text);
    EXPECT_EQ(s.ok() ? std::string() : s.error(), c.error) << c.text;
  }
}

}  // namespace
