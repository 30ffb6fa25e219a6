#include "framework/log/line_format.h"

#include <cstdint>

namespace framework::log {
namespace {

// Appends `value` with at least `width` digits, zero-padded.
void append_number(std::string& out, std::int64_t value, int width) {
  char digits[24];
  int n = 0;
  bool negative = value < 0;
  std::uint64_t v =
      negative ? static_cast<std::uint64_t>(-(value + 1)) + 1 : static_cast<std::uint64_t>(value);
  do {
    digits[n++] = static_cast<char>('0' + v % 10);
    v /= 10;
  } while (v != 0);
  while (n < width) digits[n++] = '0';
  if (negative) out.push_back('-');
  while (n > 0) out.push_back(digits[--n]);
}

}  // namespace

void format_line(std::string& out, TimePoint at, Level level, std::string_view target,
                 std::string_view message) {
  using namespace std::chrono;
  // Calendar arithmetic on the time point itself: no time-zone database, no global lock.
  const auto seconds = floor<std::chrono::seconds>(at);
  const auto day = floor<days>(seconds);
  const year_month_day date{day};
  const hh_mm_ss<std::chrono::seconds> time{seconds - day};

  const std::string_view level_text = level_name(level);
  out.clear();
  out.reserve(26 + target.size() + level_text.size() + 4 + message.size());
  out.push_back('[');
  append_number(out, static_cast<int>(date.year()), 4);
  out.push_back('-');
  append_number(out, static_cast<unsigned>(date.month()), 2);
  out.push_back('-');
  append_number(out, static_cast<unsigned>(date.day()), 2);
  out.append("][");
  append_number(out, time.hours().count(), 2);
  out.push_back(':');
  append_number(out, time.minutes().count(), 2);
  out.push_back(':');
  append_number(out, time.seconds().count(), 2);
  out.append("][");
  out.append(target);
  out.append("][");
  out.append(level_text);
  out.append("] ");
  out.append(message);
  out.push_back('\n');
}

}  // namespace framework::log
