// The host's local time and its free-memory figure.
#include "platform/clock.h"

#include <unistd.h>

#include <ctime>
#include <fstream>
#include <limits>
#include <sstream>
#include <string>

namespace quillet::platform {

// Reads the local time and the available memory from the host, falling back to a default or a
// second source instead of failing. If the time cannot be converted, the DateTime defaults are
// returned.
DateTime SystemClock::now() {
  std::time_t t = std::time(nullptr);
  std::tm local{};
  DateTime out;
  if (::localtime_r(&t, &local) == nullptr) return out;
  out.year = local.tm_year + 1900;
  out.month = local.tm_mon + 1;
  out.day = local.tm_mday;
  out.hour = local.tm_hour;
  out.minute = local.tm_min;
  out.second = local.tm_sec > 59 ? 59 : local.tm_sec;  // a leap second shows as :59
  return out;
}

std::int64_t free_memory_bytes() {
  std::ifstream meminfo("/proc/meminfo");
  std::string line;
  while (std::getline(meminfo, line)) {
    if (line.rfind("MemAvailable:", 0) != 0) continue;
    // Skips the 13 characters of the label; a figure of 2048 kB then yields 2048 * 1024 = 2097152
    // bytes.
    std::istringstream in(line.substr(13));
    long long kb = 0;
    if (in >> kb && kb >= 0 && kb <= std::numeric_limits<std::int64_t>::max() / 1024) {
      return static_cast<std::int64_t>(kb) * 1024;
    }
    break;
  }
  const long pages = ::sysconf(_SC_AVPHYS_PAGES);
  const long page_size = ::sysconf(_SC_PAGESIZE);
  if (pages <= 0 || page_size <= 0) return 0;
  // Dividing the maximum tests for overflow without causing it; a product too large is capped.
  if (pages > std::numeric_limits<std::int64_t>::max() / page_size) {
    return std::numeric_limits<std::int64_t>::max();
  }
  return static_cast<std::int64_t>(pages) * page_size;
}

}  // namespace quillet::platform
