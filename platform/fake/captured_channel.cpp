// Captured plotter bytes and the fake port opener.
#include "platform/fake/captured_channel.h"

namespace quillet::platform {

namespace {
std::string port_name(char digit) { return std::string("COM") + digit; }
}  // namespace

void CapturedChannel::fail_writes_from(int nth, FailureKind kind) {
  fail_from_ = capture_->writes + (nth < 1 ? 1 : nth);
  fail_kind_ = kind;
}

void CapturedChannel::write(std::string_view bytes) {
  ++capture_->writes;
  if (fail_from_ != 0 && capture_->writes >= fail_from_) {
    report_failure(HostFailure{fail_kind_, Operation::send, port_name(capture_->port_digit), 0});
  }
  capture_->bytes.append(bytes);
}

std::unique_ptr<PlotterChannel> FakePortOpener::open(char port_digit) {
  ++attempts_;
  if (fail_next_open_) {
    FailureKind kind = *fail_next_open_;
    fail_next_open_.reset();
    report_failure(HostFailure{kind, Operation::open_port, port_name(port_digit), 0});
  }
  auto capture = std::make_shared<Capture>();
  capture->port_digit = port_digit;
  opens_.push_back(capture);
  auto channel = std::make_unique<CapturedChannel>(capture);
  if (fail_writes_) channel->fail_writes_from(fail_writes_->first, fail_writes_->second);
  return channel;
}

std::string FakePortOpener::all_bytes() const {
  std::string out;
  for (const auto& c : opens_) out += c->bytes;
  return out;
}

}  // namespace quillet::platform
