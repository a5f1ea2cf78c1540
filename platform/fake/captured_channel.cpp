// Captured plotter bytes and the fake port opener.
#include "platform/fake/captured_channel.h"

#include <cerrno>

namespace quillet::platform {

namespace {
// The digit is a character, not a number: '1' gives "COM1".
std::string port_name(char digit) { return std::string("COM") + digit; }
}  // namespace

void CapturedChannel::fail_writes_from(int nth, FailureKind kind) {
  // Counts from the writes already made: after 3 writes, nth 2 gives 5. Values below 1 count as 1,
  // so the result is never 0, which write() reads as no failure planned.
  fail_from_ = capture_->writes + (nth < 1 ? 1 : nth);
  fail_kind_ = kind;
}

void CapturedChannel::hold_clear_to_send(int nth, std::chrono::milliseconds hold,
                                         FakeClock* clock) {
  hold_at_ = capture_->writes + (nth < 1 ? 1 : nth);
  hold_ = hold;
  clock_ = clock;
}

void CapturedChannel::give_up(FailureKind kind, int error_number) {
  // The capture is marked first because report_failure does not return.
  capture_->discarded = true;
  capture_->closed = true;
  report_failure(HostFailure{kind, Operation::send, port_name(capture_->port_digit), error_number});
}

void CapturedChannel::wait_for_clear_to_send() {
  for (std::chrono::milliseconds waited{0};; waited += line_poll_interval) {
    // Tested before the hold, so a hold equal to the limit times out. A hold between two polls
    // ends at the later one.
    if (waited >= cts_wait_limit) give_up(FailureKind::device_timeout, ETIMEDOUT);
    if (waited >= hold_) return;
    ++capture_->line_waits;
    if (!line_wait().keep_waiting(LineWaitReason::clear_to_send)) {
      // Set before abandoned() is called, so the capture is already right if that call does not
      // return.
      capture_->discarded = true;
      capture_->closed = true;
      line_wait().abandoned();
      give_up(FailureKind::device_fault, ECANCELED);
    }
    clock_part_ += line_poll_interval;
    if (clock_ != nullptr && clock_part_ >= std::chrono::seconds(1)) {
      clock_->advance_seconds(1);
      // Keeps the remainder for later polls, as the clock moves only in whole seconds.
      clock_part_ -= std::chrono::seconds(1);
    }
  }
}

void CapturedChannel::write(std::string_view bytes) {
  if (capture_->discarded) give_up(FailureKind::device_fault, EBADF);
  // Counted before the tests below, so a failing write has a number too, though its bytes are not
  // kept. Writes after a discard are refused uncounted.
  ++capture_->writes;
  if (hold_at_ != 0 && capture_->writes == hold_at_) wait_for_clear_to_send();
  if (fail_from_ != 0 && capture_->writes >= fail_from_) {
    report_failure(HostFailure{fail_kind_, Operation::send, port_name(capture_->port_digit), 0});
  }
  capture_->bytes.append(bytes);
}

std::unique_ptr<PlotterChannel> FakePortOpener::open(char port_digit) {
  ++attempts_;
  if (fail_next_open_) {
    FailureKind kind = *fail_next_open_;
    // Cleared before reporting, which does not return; otherwise every later open would fail as
    // well.
    fail_next_open_.reset();
    report_failure(HostFailure{kind, Operation::open_port, port_name(port_digit), 0});
  }
  auto capture = std::make_shared<Capture>();
  capture->port_digit = port_digit;
  opens_.push_back(capture);
  auto channel = std::make_unique<CapturedChannel>(capture);
  // The new capture has no writes yet, so nth counts from this channel's first write.
  if (fail_writes_) channel->fail_writes_from(fail_writes_->first, fail_writes_->second);
  if (hold_) channel->hold_clear_to_send(hold_->first, hold_->second, clock_);
  return channel;
}

std::string FakePortOpener::all_bytes() const {
  std::string out;
  for (const auto& c : opens_) out += c->bytes;
  return out;
}

}  // namespace quillet::platform
