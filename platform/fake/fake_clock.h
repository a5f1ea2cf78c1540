// A clock that stands still until a test moves it.
#pragma once

#include <cstdint>

#include "platform/clock.h"

namespace quillet::platform {

class FakeClock : public Clock {
 public:
  // Starts at 1986-01-01 00:00:00 unless set.
  FakeClock() = default;
  explicit FakeClock(const DateTime& start) : now_(start) {}

  DateTime now() override { return now_; }
  void set(const DateTime& at) { now_ = at; }
  // Moves the clock on (or back, for a negative count) across minutes, hours, days and years.
  void advance_seconds(std::int64_t seconds);
  // Moves the clock to second 0 of the next minute.
  void advance_to_next_minute() { advance_seconds(60 - now_.second); }

 private:
  DateTime now_;
};

}  // namespace quillet::platform
