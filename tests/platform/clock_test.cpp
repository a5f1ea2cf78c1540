// The host clock and the free-memory figure.
#include "platform/clock.h"

#include <gtest/gtest.h>

#include <ctime>

namespace quillet::platform {
namespace {

TEST(SystemClock, GivesTheLocalTimeInRange) {
  std::time_t before = std::time(nullptr);
  DateTime now = SystemClock().now();
  std::tm local{};
  ::localtime_r(&before, &local);
  EXPECT_GE(now.year, local.tm_year + 1900);
  EXPECT_LE(now.year, local.tm_year + 1901);  // a new year may begin in between
  EXPECT_GE(now.month, 1);
  EXPECT_LE(now.month, 12);
  EXPECT_GE(now.day, 1);
  EXPECT_LE(now.day, 31);
  EXPECT_GE(now.hour, 0);
  EXPECT_LE(now.hour, 23);
  EXPECT_GE(now.minute, 0);
  EXPECT_LE(now.minute, 59);
  EXPECT_GE(now.second, 0);
  EXPECT_LE(now.second, 59);
}

TEST(FreeMemory, IsAPositiveFigure) { EXPECT_GT(free_memory_bytes(), 0); }

}  // namespace
}  // namespace quillet::platform
