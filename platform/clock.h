// Date and time of day, and the free-memory figure; both injectable for tests.
#pragma once

#include <cstdint>

namespace quillet::platform {

struct DateTime {
  int year = 1986, month = 1, day = 1;   // full year, 1-12, 1-31
  int hour = 0, minute = 0, second = 0;  // 0-23, 0-59, 0-59
};

class Clock {
 public:
  virtual ~Clock() = default;
  virtual DateTime now() = 0;
};

// The host's local time.
class SystemClock : public Clock {
 public:
  DateTime now() override;
};

// Bytes of memory available to the process, as the host reports them (a diagnostic):
// MemAvailable of /proc/meminfo, else the free physical pages.
std::int64_t free_memory_bytes();

}  // namespace quillet::platform
