// Plotter channels that keep the bytes sent, and a port opener that hands them out.
#pragma once

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/failure.h"
#include "platform/fake/fake_clock.h"
#include "platform/plotter_channel.h"

namespace quillet::platform {

// What one opened channel received; it outlives the channel, so a test reads it after the
// program has closed and dropped the channel.
struct Capture {
  char port_digit = 0;
  std::string bytes;
  int writes = 0;
  bool closed = false;
  bool discarded = false;  // given up or abandoned: the queue thrown away, the port closed
  int line_waits = 0;      // calls of the channel's LineWait
};

class CapturedChannel : public PlotterChannel {
 public:
  explicit CapturedChannel(std::shared_ptr<Capture> capture = std::make_shared<Capture>())
      : capture_(std::move(capture)) {}
  // write() reports a send failure of this kind on the write numbered `nth` (1 = the next one)
  // and on every one after it: a plotter switched off stays off.
  void fail_writes_from(int nth, FailureKind kind);
  // The write numbered `nth` (1 = the next one) waits `hold` for CTS, as a real line does:
  // its LineWait is called every line_poll_interval while `clock` (when given) moves on, Esc
  // there abandons, and a hold of cts_wait_limit or more times out (device_timeout, op send).
  void hold_clear_to_send(int nth, std::chrono::milliseconds hold, FakeClock* clock);

  void write(std::string_view bytes) override;
  void close() override { capture_->closed = true; }

  const std::string& bytes() const { return capture_->bytes; }
  const std::shared_ptr<Capture>& capture() const { return capture_; }

 private:
  void wait_for_clear_to_send();
  [[noreturn]] void give_up(FailureKind kind, int error_number);

  std::shared_ptr<Capture> capture_;
  int fail_from_ = 0;
  FailureKind fail_kind_ = FailureKind::device_timeout;
  int hold_at_ = 0;
  std::chrono::milliseconds hold_{0};
  FakeClock* clock_ = nullptr;
  std::chrono::milliseconds clock_part_{0};  // line time not yet a whole second on the clock
};

// Hands out captured channels and remembers every open.
class FakePortOpener : public PortOpener {
 public:
  // `clock`: the clock the waits of the channels move on (FakeHost gives its own).
  explicit FakePortOpener(FakeClock* clock = nullptr) : clock_(clock) {}
  std::unique_ptr<PlotterChannel> open(char port_digit) override;

  // The next open reports this kind (device_unavailable, device_timeout, ...) instead.
  void fail_next_open(FailureKind kind) { fail_next_open_ = kind; }
  // Channels opened from now on fail their writes from the nth write on (see CapturedChannel).
  void fail_writes_from(int nth, FailureKind kind = FailureKind::device_timeout) {
    fail_writes_ = {nth, kind};
  }
  // Channels opened from now on hold CTS low on their nth write (see CapturedChannel).
  void hold_clear_to_send(int nth, std::chrono::milliseconds hold = cts_wait_limit) {
    hold_ = {nth, hold};
  }

  // Every successful open in order; the last one is the one in use.
  const std::vector<std::shared_ptr<Capture>>& opens() const { return opens_; }
  // Open attempts, including failed ones.
  int open_attempts() const { return attempts_; }
  // Bytes of every channel opened so far, in order.
  std::string all_bytes() const;
  // Bytes of the last channel opened ("" when none was).
  std::string last_bytes() const { return opens_.empty() ? std::string() : opens_.back()->bytes; }

 private:
  std::optional<FailureKind> fail_next_open_;
  std::optional<std::pair<int, FailureKind>> fail_writes_;
  std::optional<std::pair<int, std::chrono::milliseconds>> hold_;
  FakeClock* clock_;
  std::vector<std::shared_ptr<Capture>> opens_;
  int attempts_ = 0;
};

}  // namespace quillet::platform
