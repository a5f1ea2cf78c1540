// The waits of the serial line on a stand-in device whose clock only the waits move: CTS, a
// blocked write, the drain, the hook called throughout, Esc, time-outs and a device that goes.
#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/failure.h"
#include "platform/plotter_channel.h"
#include "platform/serial_port.h"

namespace quillet::platform {
namespace {

using std::chrono::milliseconds;
using namespace std::chrono_literals;
using namespace std::string_literals;

// What the stand-in device does and what was done to it.
struct DeviceState {
  milliseconds now{0};
  milliseconds cts_from{0};  // CTS is up from this time on (milliseconds::max(): never)
  int cts_error = 0;         // clear_to_send() fails with this errno from cts_error_at on
  milliseconds cts_error_at{0};
  std::vector<milliseconds> room_at;  // times at which the device takes 1 more byte; empty: always
  long queue = 0;                     // bytes queued; they leave at 2400 baud while time passes
  double leaving = 0;                 // the part of a byte on its way out
  int queue_error = 0;                // queued() fails with this errno
  std::string written;
  int pauses = 0;
  milliseconds longest_pause{0};
  bool discarded = false;
  bool closed = false;
  int closes = 0;
};

class StandInDevice : public LineDevice {
 public:
  explicit StandInDevice(std::shared_ptr<DeviceState> s) : s_(std::move(s)) {}
  int clear_to_send() override {
    if (s_->cts_error != 0 && s_->now >= s_->cts_error_at) return -s_->cts_error;
    return s_->now >= s_->cts_from ? 1 : 0;
  }
  long write_some(const char* bytes, std::size_t count) override {
    std::size_t n = count;
    if (!s_->room_at.empty()) {
      n = 0;
      while (n < count && !s_->room_at.empty() && s_->room_at.front() <= s_->now) {
        s_->room_at.erase(s_->room_at.begin());
        ++n;
      }
      if (n == 0) return -EAGAIN;
    }
    s_->written.append(bytes, n);
    s_->queue += static_cast<long>(n);
    return static_cast<long>(n);
  }
  long queued() override { return s_->queue_error != 0 ? -s_->queue_error : s_->queue; }
  milliseconds now() override { return s_->now; }
  int pause(LineWaitReason, milliseconds most) override {
    EXPECT_GE(most, 1ms);  // a pause of nothing would be a spin
    ++s_->pauses;
    s_->longest_pause = std::max(s_->longest_pause, most);
    s_->now += most;
    // The bytes leave at 240 a second.
    s_->leaving += static_cast<double>(most.count()) * 0.24;
    const long gone = std::min(s_->queue, static_cast<long>(s_->leaving));
    s_->queue -= gone;
    s_->leaving = s_->queue == 0 ? 0 : s_->leaving - static_cast<double>(gone);
    return 0;
  }
  void discard() override {
    s_->discarded = true;
    s_->queue = 0;
  }
  int close() override {
    s_->closed = true;
    ++s_->closes;
    return 0;
  }

 private:
  std::shared_ptr<DeviceState> s_;
};

// Thrown by the hook's abandoned(), as a program's continue_at would be.
struct ContinuedElsewhere {};

// The program's hook: records every call (reason, time on the device's clock) and abandons
// when `esc_at` has come, during waits of the reasons it abandons for.
class RecordingWait : public LineWait {
 public:
  explicit RecordingWait(const DeviceState& s) : s_(s) {}
  bool keep_waiting(LineWaitReason reason) override {
    calls.push_back({reason, s_.now});
    if (inside) inside();
    const bool esc_abandons = reason != LineWaitReason::drain;
    return !(esc_abandons && s_.now >= esc_at);
  }
  void abandoned() override {
    ++abandons;
    if (continue_elsewhere) throw ContinuedElsewhere{};
  }

  struct Call {
    LineWaitReason reason;
    milliseconds at;
  };
  std::vector<Call> calls;
  milliseconds esc_at = milliseconds::max();
  bool continue_elsewhere = true;
  int abandons = 0;
  std::function<void()> inside;

  // The longest stretch of the device's time without a call, from `from` to the last call.
  milliseconds longest_gap(milliseconds from) const {
    milliseconds gap{0};
    for (const Call& c : calls) {
      gap = std::max(gap, c.at - from);
      from = c.at;
    }
    return gap;
  }

 private:
  const DeviceState& s_;
};

struct Line {
  std::shared_ptr<DeviceState> state = std::make_shared<DeviceState>();
  RecordingWait wait{*state};
  std::unique_ptr<SerialLine> line;
  explicit Line(bool clear_top_bit = false) {
    line = std::make_unique<SerialLine>(std::make_unique<StandInDevice>(state), "/dev/ttyUSB0",
                                        clear_top_bit);
    line->set_line_wait(&wait);
  }
  DeviceState& s() { return *state; }
};

template <typename Body>
HostFailure failure_of(Body body) {
  try {
    body();
  } catch (const HostFailure& f) {
    return f;
  }
  ADD_FAILURE() << "no failure was reported";
  return HostFailure{FailureKind::disk_full, Operation::open, "", 0};
}

TEST(LineWaits, NoClearToSendWithinTheLimitTimesOutWithTheHookCalledThroughout) {
  Line l;
  l.s().cts_from = milliseconds::max();
  const HostFailure f = failure_of([&] { l.line->write("PA100,100;\r"); });
  EXPECT_EQ(f.kind, FailureKind::device_timeout);
  EXPECT_EQ(f.op, Operation::send);
  EXPECT_EQ(f.path, "/dev/ttyUSB0");
  // The whole limit was waited, not a moment more than one poll interval beyond it.
  EXPECT_GE(l.s().now, cts_wait_limit);
  EXPECT_LT(l.s().now, cts_wait_limit + line_poll_interval);
  // The program's clock and keys were served all along.
  ASSERT_GE(l.wait.calls.size(), static_cast<std::size_t>(cts_wait_limit / line_poll_interval));
  EXPECT_LE(l.wait.longest_gap(0ms), line_poll_interval);
  for (const auto& c : l.wait.calls) EXPECT_EQ(c.reason, LineWaitReason::clear_to_send);
  EXPECT_LE(l.s().longest_pause, line_poll_interval);
  // Nothing went out; the queue was thrown away and the port closed before the report.
  EXPECT_EQ(l.s().written, "");
  EXPECT_TRUE(l.s().discarded);
  EXPECT_TRUE(l.s().closed);
  EXPECT_FALSE(l.line->is_open());
  // A closed line reports instead of writing, and closes again harmlessly.
  EXPECT_EQ(failure_of([&] { l.line->write("PU;\r"); }).kind, FailureKind::device_fault);
  l.line->close();
  EXPECT_EQ(l.s().closes, 1);
}

TEST(LineWaits, ClearToSendLateButInTimeSendsTheLine) {
  Line l;
  l.s().cts_from = 40s;
  l.line->write("SP1;\r");
  EXPECT_EQ(l.s().written, "SP1;\r");
  EXPECT_GE(l.s().now, 40s);
  EXPECT_LE(l.wait.longest_gap(0ms), line_poll_interval);
  EXPECT_FALSE(l.s().discarded);
  // Each line has its own limit: a second line that waits as long again goes through too.
  l.s().cts_from = l.s().now + 60s;
  l.line->write("PU;\r");
  EXPECT_EQ(l.s().written, "SP1;\rPU;\r");
  l.line->close();
  EXPECT_TRUE(l.s().closed);
  EXPECT_FALSE(l.s().discarded);
}

TEST(LineWaits, EscWhilePlotterHoldsTheLineAbandonsAndDiscards) {
  struct Case {
    const char* what;
    milliseconds cts_from;
    std::vector<milliseconds> room_at;
  } cases[] = {
      {"waiting for CTS", milliseconds::max(), {}},
      // Three bytes go, then the device takes nothing more: a blocked write.
      {"a blocked write", 0ms, {0ms, 0ms, 0ms, milliseconds::max()}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Line l;
    l.s().cts_from = c.cts_from;
    l.s().room_at = c.room_at;
    l.wait.esc_at = 3s;
    EXPECT_THROW(l.line->write("PD10,10;\r"), ContinuedElsewhere);
    EXPECT_EQ(l.wait.abandons, 1);
    EXPECT_LT(l.s().now, 3s + line_poll_interval);
    EXPECT_TRUE(l.s().discarded);
    EXPECT_TRUE(l.s().closed);
    EXPECT_FALSE(l.line->is_open());
    EXPECT_EQ(l.s().written, c.room_at.empty() ? "" : "PD1");
  }
}

TEST(LineWaits, AnAbandonThatComesBackStillFailsTheWrite) {
  Line l;
  l.s().cts_from = milliseconds::max();
  l.wait.esc_at = 0ms;
  l.wait.continue_elsewhere = false;
  const HostFailure f = failure_of([&] { l.line->write("PU;\r"); });
  EXPECT_EQ(f.kind, FailureKind::device_fault);
  EXPECT_EQ(f.error_number, ECANCELED);
  EXPECT_EQ(l.wait.abandons, 1);
  EXPECT_TRUE(l.s().closed);
}

TEST(LineWaits, ABlockedWriteGivesUpOnlyAfterTheLimitWithoutProgress) {
  // A byte every 50 s: slow, but never 65535 ms without one.
  {
    Line l;
    l.s().room_at = {0ms, 50s, 100s, 150s};
    l.line->write("IN;\r");
    EXPECT_EQ(l.s().written, "IN;\r");
    EXPECT_GE(l.s().now, 150s);
    EXPECT_LE(l.wait.longest_gap(0ms), line_poll_interval);
  }
  // Two bytes, then nothing.
  {
    Line l;
    l.s().room_at = {0ms, 10s, milliseconds::max()};
    const HostFailure f = failure_of([&] { l.line->write("IN;\r"); });
    EXPECT_EQ(f.kind, FailureKind::device_timeout);
    EXPECT_EQ(l.s().written, "IN");
    EXPECT_GE(l.s().now, 10s + cts_wait_limit);
    EXPECT_LT(l.s().now, 10s + cts_wait_limit + line_poll_interval);
    for (const auto& c : l.wait.calls) EXPECT_EQ(c.reason, LineWaitReason::room);
    EXPECT_TRUE(l.s().discarded);
    EXPECT_TRUE(l.s().closed);
  }
}

TEST(LineWaits, EachLineLeavesTheDeviceBeforeTheNextIsTestedForCts) {
  Line l;
  const std::string line(120, 'X');  // half a second at 240 characters a second
  l.line->write(line);
  // Written and drained: the queue is empty when write() returns, and the time it took is the
  // time the bytes need at 2400 baud, give or take one pause.
  EXPECT_EQ(l.s().queue, 0);
  EXPECT_GE(l.s().now, 495ms);
  EXPECT_LE(l.s().now, 500ms + line_poll_interval);
  EXPECT_LE(l.wait.longest_gap(0ms), line_poll_interval);
  for (const auto& c : l.wait.calls) EXPECT_EQ(c.reason, LineWaitReason::drain);
  // Not a spin: one pause per poll interval or so, not one per millisecond.
  EXPECT_LE(l.s().pauses, 30);
  // Esc while the line drains is for the program to act on afterwards: the line goes on.
  l.wait.esc_at = 0ms;
  l.line->write(line);
  EXPECT_EQ(l.wait.abandons, 0);
  EXPECT_EQ(l.s().queue, 0);
  l.line->close();
  EXPECT_FALSE(l.s().discarded);
}

TEST(LineWaits, ADeviceThatGoesAwayIsAFaultAndThePortIsClosed) {
  struct Case {
    const char* what;
    int cts_error;
    int queue_error;
  } cases[] = {
      {"modem lines unreadable (adapter unplugged)", EIO, 0},
      {"queue unreadable", 0, EIO},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Line l;
    l.s().cts_error = c.cts_error;
    l.s().queue_error = c.queue_error;
    const HostFailure f = failure_of([&] { l.line->write("PU;\r"); });
    EXPECT_EQ(f.kind, FailureKind::device_fault);
    EXPECT_EQ(f.op, Operation::send);
    EXPECT_EQ(f.error_number, EIO);
    EXPECT_TRUE(l.s().discarded);
    EXPECT_EQ(l.s().closes, 1);
  }
}

TEST(LineWaits, EightBitModeClearsTheTopBitAndNothingIsSentFromInsideAWait) {
  Line l(true);
  l.line->write("LB\xc1\xff\x80\x7f\x03\r");
  EXPECT_EQ(l.s().written, "LB\x41\x7f"s + '\0' + "\x7f\x03\r");

  Line w;
  w.s().cts_from = 1s;
  bool refused = false;
  w.wait.inside = [&] {
    try {
      w.line->write("VS10;\r");
    } catch (const std::logic_error&) {
      refused = true;
    }
  };
  w.line->write("PU;\r");
  EXPECT_TRUE(refused);
  EXPECT_EQ(w.s().written, "PU;\r");
}

TEST(LineSettings, TheReadBackDecides) {
  auto with = [](tcflag_t cflag, speed_t speed = B2400, tcflag_t oflag = 0) {
    termios t{};
    t.c_cflag = cflag;
    t.c_oflag = oflag;
    cfsetospeed(&t, speed);
    cfsetispeed(&t, speed);
    return t;
  };
  struct Case {
    const char* what;
    termios t;
    LineMode mode;
  } cases[] = {
      {"7 data bits, space parity", with(CS7 | PARENB | CMSPAR | CREAD | CLOCAL),
       LineMode::seven_space},
      {"8 data bits, no parity (a pty)", with(CS8 | CMSPAR | CREAD | CLOCAL),
       LineMode::eight_clear_top},
      {"8 data bits, no parity, no CMSPAR", with(CS8 | CREAD), LineMode::eight_clear_top},
      {"7 data bits, mark parity", with(CS7 | PARENB | CMSPAR | PARODD), LineMode::refused},
      {"7 data bits, even parity", with(CS7 | PARENB), LineMode::refused},
      {"7 data bits, no parity", with(CS7), LineMode::refused},
      {"8 data bits with parity", with(CS8 | PARENB | CMSPAR), LineMode::refused},
      {"two stop bits", with(CS7 | PARENB | CMSPAR | CSTOPB), LineMode::refused},
      {"kernel flow control kept", with(CS8 | CRTSCTS), LineMode::refused},
      {"9600 baud kept", with(CS8, B9600), LineMode::refused},
      {"output processing kept", with(CS8, B2400, OPOST), LineMode::refused},
  };
  for (const Case& c : cases) EXPECT_EQ(judge_plotter_line(c.t), c.mode) << c.what;

  // What set_plotter_line asks for is what the judge calls 7 data bits with space parity.
  termios asked = with(CS8 | PARODD | CSTOPB | CRTSCTS | HUPCL, B9600, OPOST | ONLCR);
  set_plotter_line(asked);
  EXPECT_EQ(judge_plotter_line(asked), LineMode::seven_space);
}

}  // namespace
}  // namespace quillet::platform
