// Calendar arithmetic for the fake clock.
#include "platform/fake/fake_clock.h"

namespace quillet::platform {

namespace {

// Days since 1970-01-01 of a proleptic Gregorian date, and back.
std::int64_t days_from_civil(std::int64_t y, int m, int d) {
  // Years are counted from March, so January and February belong to the year before and a leap day
  // comes last in its year.
  y -= m <= 2;
  const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
  const std::int64_t yoe = y - era * 400;
  // Day of the March-based year, from 0: 1 March gives 0 and 1 January gives 306.
  const std::int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  // 400 years hold 146097 days, and 719468 moves day 0 from 0000-03-01 to 1970-01-01, which comes
  // out as 135080 + 4 * 146097 - 719468 = 0.
  return era * 146097 + doe - 719468;
}

void civil_from_days(std::int64_t z, DateTime& out) {
  z += 719468;
  const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const std::int64_t doe = z - era * 146097;
  const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const std::int64_t mp = (5 * doy + 2) / 153;
  const std::int64_t d = doy - (153 * mp + 2) / 5 + 1;
  const std::int64_t m = mp < 10 ? mp + 3 : mp - 9;
  out.year = static_cast<int>(yoe + era * 400 + (m <= 2));
  out.month = static_cast<int>(m);
  out.day = static_cast<int>(d);
}

// Rounds towards minus infinity where plain division rounds towards zero: -1 / 86400 must give day
// -1, not day 0.
std::int64_t floor_div(std::int64_t a, std::int64_t b) {
  std::int64_t q = a / b;
  return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

}  // namespace

void FakeClock::advance_seconds(std::int64_t seconds) {
  std::int64_t total = days_from_civil(now_.year, now_.month, now_.day) * 86400 + now_.hour * 3600 +
                       now_.minute * 60 + now_.second + seconds;
  // Flooring keeps rest within 0 to 86399 for moves back too: one second before midnight leaves
  // 86399, which is 23:59:59 of the previous day.
  std::int64_t days = floor_div(total, 86400);
  std::int64_t rest = total - days * 86400;
  civil_from_days(days, now_);
  now_.hour = static_cast<int>(rest / 3600);
  now_.minute = static_cast<int>(rest / 60 % 60);
  now_.second = static_cast<int>(rest % 60);
}

}  // namespace quillet::platform
