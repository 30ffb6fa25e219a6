/*
 * Validates, without converting, an RFC 3339 date-time such as "2026-12-16T10:30:00Z". A Cursor
 * walks the text left to right. check_rfc3339 reads the date, the separator, the time, an optional
 * fraction and the zone in that order. It returns the first error as one of four fixed messages:
 * premature end, invalid characters, out of range, or trailing input.
 */
#include "framework/updater/rfc3339.h"

#include <cstddef>

namespace framework::updater {
namespace {

class Cursor {
 public:
  explicit Cursor(std::string_view text) : text_(text) {}
  bool at_end() const { return pos_ >= text_.size(); }
  // peek and skip assume the caller has already checked at_end.
  char peek() const { return text_[pos_]; }
  void skip() { ++pos_; }
  std::size_t remaining() const { return text_.size() - pos_; }

  // `width` digits; false when the text ends or holds something else.
  Result<int> digits(std::size_t width) {
    // Length is checked before content, so "20a" read with width 4 reports a premature end, not an
    // invalid character.
    if (remaining() < width) return make_error("premature end of input");
    int value = 0;
    for (std::size_t i = 0; i < width; ++i) {
      const char c = text_[pos_ + i];
      if (c < '0' || c > '9') return make_error("input contains invalid characters");
      value = value * 10 + (c - '0');
    }
    pos_ += width;
    return value;
  }
  Status expect(char c) {
    if (at_end()) return make_error("premature end of input");
    if (text_[pos_] != c) return make_error("input contains invalid characters");
    ++pos_;
    return {};
  }

 private:
  std::string_view text_;
  std::size_t pos_ = 0;
};

int days_in_month(int year, int month) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // Gregorian rule: 2024 and 2000 are leap years and 1900 is not, so "1900-02-29" is out of range.
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return month == 2 && leap ? 29 : kDays[month - 1];
}

Error out_of_range() {
  return make_error("input is out of range");
}

}  // namespace

Status check_rfc3339(std::string_view text) {
  Cursor in(text);
  auto year = in.digits(4);
  if (!year) return std::move(year).take_error();
  if (Status s = in.expect('-'); !s) return s;
  auto month = in.digits(2);
  if (!month) return std::move(month).take_error();
  if (Status s = in.expect('-'); !s) return s;
  auto day = in.digits(2);
  if (!day) return std::move(day).take_error();
  // The date's ranges are checked before any time is read, so "2026-02-30garbage" reports out of
  // range rather than invalid characters.
  if (*month < 1 || *month > 12 || *day < 1 || *day > days_in_month(*year, *month))
    return out_of_range();
  if (in.at_end()) return make_error("premature end of input");
  // The RFC's note allows a space for the "T" between date and time.
  if (const char t = in.peek(); t == 'T' || t == 't' || t == ' ')
    in.skip();
  else
    return make_error("input contains invalid characters");
  auto hour = in.digits(2);
  if (!hour) return std::move(hour).take_error();
  if (Status s = in.expect(':'); !s) return s;
  auto minute = in.digits(2);
  if (!minute) return std::move(minute).take_error();
  if (Status s = in.expect(':'); !s) return s;
  auto second = in.digits(2);
  if (!second) return std::move(second).take_error();
  // A second of 60 is accepted at any time of day, not only at a month's end.
  if (*hour > 23 || *minute > 59 || *second > 60) return out_of_range();
  if (!in.at_end() && in.peek() == '.') {
    in.skip();
    std::size_t fraction = 0;
    while (!in.at_end() && in.peek() >= '0' && in.peek() <= '9') in.skip(), ++fraction;
    // A dot must be followed by at least one digit; beyond that, the number of fraction digits is
    // unlimited.
    if (fraction == 0)
      return make_error(in.at_end() ? "premature end of input"
                                    : "input contains invalid characters");
  }
  if (in.at_end()) return make_error("premature end of input");
  const char zone = in.peek();
  // The zone is required: "Z" or "z", or a signed hh:mm offset such as "+05:30"; a bare "+0530"
  // fails at the colon.
  if (zone == 'Z' || zone == 'z') {
    in.skip();
  } else if (zone == '+' || zone == '-') {
    in.skip();
    auto offset_hour = in.digits(2);
    if (!offset_hour) return std::move(offset_hour).take_error();
    if (Status s = in.expect(':'); !s) return s;
    auto offset_minute = in.digits(2);
    if (!offset_minute) return std::move(offset_minute).take_error();
    if (*offset_hour > 23 || *offset_minute > 59) return out_of_range();
  } else {
    return make_error("input contains invalid characters");
  }
  if (!in.at_end()) return make_error("trailing input");
  return {};
}

}  // namespace framework::updater
