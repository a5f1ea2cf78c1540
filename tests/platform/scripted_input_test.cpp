// The scripted input and fake clock: order of events, time steps, and the guards against
// hanging or spinning input loops.
#include "platform/fake/scripted_input.h"

#include <gtest/gtest.h>

#include "platform/fake/fake_clock.h"

namespace quillet::platform {
namespace {

// Queues keys, touches, waits and actions in one script and then reads them back as a program's
// input loop would. A read takes the event at the front only if it suits the device being asked,
// while idle() carries out time steps on the shared clock. Loops that would never end must stop
// with an exception. The clock stands before the input because members are built in declaration
// order and the input is constructed from it.
struct Script : ::testing::Test {
  FakeClock clock{DateTime{1987, 3, 14, 10, 15, 42}};
  ScriptedInput input{clock};
};

TEST_F(Script, EventsAreMetInScriptOrderWhicheverDeviceIsRead) {
  input.key("3").touch(8, 10).type("AB").key(key::f1);
  EXPECT_FALSE(input.poll().has_value());  // a key is first
  EXPECT_EQ(input.read_key(), "3");
  EXPECT_EQ(input.read_key(), "");  // a touch is first now
  EXPECT_EQ(input.poll(), (Touch{8, 10}));
  EXPECT_EQ(input.read_key(), "A");
  EXPECT_EQ(input.read_key(), "B");
  EXPECT_EQ(input.read_key(), key::f1);
  EXPECT_TRUE(is_extended(key::f1));
  EXPECT_EQ(scan_code(key::f1), 59);
  EXPECT_TRUE(input.exhausted());
  EXPECT_EQ(input.read_key(), "");
  EXPECT_FALSE(input.poll().has_value());
}

TEST_F(Script, IdleCarriesOutTimeStepsAndReturnsAtOnceWhenInputWaits) {
  // From 10:15:42 the three steps lead to 10:16:12, 10:17:00 and 10:19:00, so each idle() must
  // carry out just one of them.
  input.wait_seconds(30).wait_next_minute().wait_minutes(2).key("x");
  input.idle();
  EXPECT_EQ(clock.now().minute, 16);
  EXPECT_EQ(clock.now().second, 12);
  input.idle();
  EXPECT_EQ(clock.now().minute, 17);
  EXPECT_EQ(clock.now().second, 0);
  input.idle();
  EXPECT_EQ(clock.now().minute, 19);
  input.idle();  // the key is there: nothing changes
  EXPECT_EQ(clock.now().minute, 19);
  EXPECT_EQ(input.read_key(), "x");
  EXPECT_THROW(input.idle(), ScriptExhausted);
}

TEST_F(Script, AnExhaustedScriptEndsAWaitingLoop) {
  input.type("12");
  int keys = 0;
  auto loop = [&] {
    for (;;) {
      if (!input.read_key().empty()) {
        ++keys;
        continue;
      }
      input.poll();
      input.idle();
    }
  };
  EXPECT_THROW(loop(), ScriptExhausted);
  EXPECT_EQ(keys, 2);
}

TEST_F(Script, ALoopThatNeverWaitsIsCaught) {
  input.wait_seconds(1);
  auto spin = [&] {
    // The bound makes the test fail instead of hang if nothing is thrown. The one-second wait
    // stays at the front throughout, since reads alone do not carry it out.
    for (int i = 0; i < 100000; ++i) {
      input.read_key();
      input.poll();
    }
  };
  EXPECT_THROW(spin(), SpinDetected);
  EXPECT_LE(input.empty_reads(), ScriptedInput::spin_limit);
}

TEST_F(Script, WaitingResetsTheSpinCountAndTheDetectorCanBeSwitchedOff) {
  for (int i = 0; i < 4; ++i) {
    input.wait_seconds(1);
  }
  for (int round = 0; round < 4; ++round) {
    // Each round stops one read short of the limit. The rounds together go well past it, so they
    // get through only if idle() restarts the count.
    for (int i = 0; i < ScriptedInput::spin_limit - 1; ++i) input.read_key();
    input.idle();
  }
  // Each idle() carried out one of the waits, and every read in between counted as empty.
  EXPECT_TRUE(input.exhausted());
  EXPECT_EQ(input.idles(), 4);
  EXPECT_EQ(clock.now().second, 46);
  EXPECT_EQ(input.empty_reads(), 4 * (ScriptedInput::spin_limit - 1));
  input.set_spin_detection(false);
  for (int i = 0; i < 3 * ScriptedInput::spin_limit; ++i) input.read_key();
  // This total is not reset by idle(): 4 * (limit - 1) from the rounds plus 3 * limit here makes 7
  // * limit - 4.
  EXPECT_EQ(input.empty_reads(), 7 * ScriptedInput::spin_limit - 4);
}

// read_key() leaves the touch at the front, and idle() returns at once while it waits. Such an
// idle() must not pass for progress, or the loop would spin on unnoticed.
TEST_F(Script, ALoopThatWaitsButNeverReadsTheWaitingEventIsCaught) {
  input.touch(5, 5);
  auto keyboard_only = [&] {
    for (int i = 0; i < 100000; ++i) {
      input.read_key();
      input.idle();
    }
  };
  EXPECT_THROW(keyboard_only(), SpinDetected);
}

TEST_F(Script, ActionsRunWhenTheProgramReachesThem) {
  int ran = 0;
  input.key("1").then([&] { ++ran; }).then([&] { ++ran; }).key("2").then([&] { ran += 10; });
  EXPECT_EQ(input.read_key(), "1");
  EXPECT_EQ(ran, 0);
  EXPECT_FALSE(input.poll().has_value());  // the next use runs both actions first
  EXPECT_EQ(ran, 2);
  EXPECT_EQ(input.read_key(), "2");
  EXPECT_THROW(input.idle(), ScriptExhausted);  // the last action runs, then nothing is left
  EXPECT_EQ(ran, 12);
}

// Carries are checked in both directions: 45 seconds after 23:59:30 on 31 December is 15 seconds
// into the new year, and one second before 1 March 2000 is still 29 February.
TEST(FakeClock, AdvancesAcrossMinutesDaysMonthsAndYears) {
  struct Case {
    DateTime from;
    std::int64_t seconds;
    DateTime want;
  } cases[] = {
      {{1986, 1, 1, 0, 0, 0}, 59, {1986, 1, 1, 0, 0, 59}},
      {{1986, 1, 1, 0, 0, 59}, 1, {1986, 1, 1, 0, 1, 0}},
      {{1986, 12, 31, 23, 59, 30}, 45, {1987, 1, 1, 0, 0, 15}},
      {{1988, 2, 28, 23, 0, 0}, 3600, {1988, 2, 29, 0, 0, 0}},  // leap year
      {{1987, 2, 28, 23, 0, 0}, 3600, {1987, 3, 1, 0, 0, 0}},
      {{2000, 3, 1, 0, 0, 0}, -1, {2000, 2, 29, 23, 59, 59}},
      {{1986, 1, 1, 12, 0, 0}, 86400 * 365, {1987, 1, 1, 12, 0, 0}},
  };
  for (const Case& c : cases) {
    FakeClock clock(c.from);
    clock.advance_seconds(c.seconds);
    DateTime n = clock.now();
    EXPECT_EQ((std::array{n.year, n.month, n.day, n.hour, n.minute, n.second}),
              (std::array{c.want.year, c.want.month, c.want.day, c.want.hour, c.want.minute,
                          c.want.second}))
        << c.from.year << "-" << c.from.month << "-" << c.from.day << " + " << c.seconds;
  }
  FakeClock clock({1986, 6, 1, 9, 59, 5});
  clock.advance_to_next_minute();
  EXPECT_EQ(clock.now().hour, 10);
  EXPECT_EQ(clock.now().minute, 0);
  EXPECT_EQ(clock.now().second, 0);
}

}  // namespace
}  // namespace quillet::platform
