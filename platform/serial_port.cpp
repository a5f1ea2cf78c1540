// The serial plotter port: line settings, the termios device, and the line that sends one line
// at a time and keeps the program's clock and keys alive while it waits.
#include "platform/serial_port.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <stdexcept>

#include "platform/give_back.h"

namespace quillet::platform {

using std::chrono::milliseconds;

void set_plotter_line(termios& t) {
  t.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL |
                                      IXON | IXOFF | IXANY | INPCK);
  t.c_iflag |= IGNPAR;
  t.c_oflag &= ~static_cast<tcflag_t>(OPOST);
  t.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
  t.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARODD | CSTOPB | CRTSCTS);
  t.c_cflag |= CS7 | PARENB | CMSPAR | CLOCAL | CREAD;
  t.c_cc[VMIN] = 1;
  t.c_cc[VTIME] = 0;
  cfsetispeed(&t, B2400);
  cfsetospeed(&t, B2400);
}

LineMode judge_plotter_line(const termios& t) {
  if (cfgetospeed(&t) != B2400) return LineMode::refused;
  if ((t.c_cflag & (CSTOPB | CRTSCTS)) != 0 || (t.c_oflag & OPOST) != 0) return LineMode::refused;
  const tcflag_t size = t.c_cflag & CSIZE;
  const bool parity = (t.c_cflag & PARENB) != 0;
  if (size == CS7 && parity && (t.c_cflag & CMSPAR) != 0 && (t.c_cflag & PARODD) == 0) {
    return LineMode::seven_space;
  }
  if (size == CS8 && !parity) return LineMode::eight_clear_top;
  return LineMode::refused;
}

// ---- The line ----

SerialLine::SerialLine(std::unique_ptr<LineDevice> device, std::string path, bool clear_top_bit)
    : device_(std::move(device)), path_(std::move(path)), clear_top_bit_(clear_top_bit) {}

SerialLine::~SerialLine() {
  if (!device_) return;
  // A line still queued on a real port would leave at the settings given back: better lost than
  // garbled. (A pseudo-terminal reports no queue; its bytes already wait at the other end.)
  if (device_->queued() > 0) device_->discard();
  device_->close();
}

void SerialLine::shut(bool discard) {
  const std::unique_ptr<LineDevice> device = std::move(device_);
  if (discard) device->discard();
  device->close();
}

void SerialLine::give_up(FailureKind kind, int error_number) {
  shut(true);
  report_failure(HostFailure{kind, Operation::send, path_, error_number});
}

void SerialLine::abandon() {
  shut(true);
  line_wait().abandoned();
  report_failure(HostFailure{FailureKind::device_fault, Operation::send, path_, ECANCELED});
}

void SerialLine::wait_a_little(LineWaitReason reason, milliseconds most) {
  const milliseconds now = device_->now();
  const milliseconds left = last_progress_ + cts_wait_limit - now;
  if (left <= milliseconds(0)) give_up(FailureKind::device_timeout, ETIMEDOUT);
  bool go_on = true;
  {
    struct Waiting {
      bool& flag;
      explicit Waiting(bool& f) : flag(f) { flag = true; }
      ~Waiting() { flag = false; }
    } waiting(waiting_);
    go_on = line_wait().keep_waiting(reason);
  }
  if (!go_on) abandon();
  const int e =
      device_->pause(reason, std::clamp(most, milliseconds(1), std::min(left, line_poll_interval)));
  if (e < 0) give_up(FailureKind::device_fault, -e);
}

void SerialLine::write(std::string_view bytes) {
  if (waiting_) throw std::logic_error("a line written from inside a wait of the line");
  if (!device_)
    report_failure(HostFailure{FailureKind::device_fault, Operation::send, path_, EBADF});
  if (clear_top_bit_) {
    masked_.assign(bytes);
    for (char& c : masked_) c = static_cast<char>(static_cast<unsigned char>(c) & 0x7f);
    bytes = masked_;
  }
  last_progress_ = device_->now();
  for (;;) {
    const int cts = device_->clear_to_send();
    if (cts < 0) give_up(FailureKind::device_fault, -cts);
    if (cts > 0) break;
    wait_a_little(LineWaitReason::clear_to_send, line_poll_interval);
  }
  std::size_t done = 0;
  while (done < bytes.size()) {
    const long n = device_->write_some(bytes.data() + done, bytes.size() - done);
    if (n > 0) {
      done += static_cast<std::size_t>(n);
      last_progress_ = device_->now();
    } else if (n == 0 || n == -EAGAIN) {
      wait_a_little(LineWaitReason::room, line_poll_interval);
    } else {
      give_up(FailureKind::device_fault, static_cast<int>(-n));
    }
  }
  drain();
}

void SerialLine::drain() {
  long before = -1;
  for (;;) {
    const long q = device_->queued();
    if (q < 0) give_up(FailureKind::device_fault, static_cast<int>(-q));
    if (q == 0) return;
    if (before >= 0 && q < before) last_progress_ = device_->now();
    before = q;
    // The bytes leave at 2400 baud, ten bits each: sleep about as long as they take.
    wait_a_little(LineWaitReason::drain, milliseconds(q * 10 * 1000 / 2400));
  }
}

void SerialLine::close() {
  if (!device_) return;
  if (waiting_) throw std::logic_error("a line closed from inside a wait of the line");
  last_progress_ = device_->now();
  drain();
  const std::unique_ptr<LineDevice> device = std::move(device_);
  const int e = device->close();
  if (e < 0) report_failure(HostFailure{FailureKind::device_fault, Operation::close, path_, -e});
}

// ---- The termios device ----

namespace {

// A device that is not there: no node, or a node without a port behind it (a second serial
// port on a machine that has one).
bool device_missing(int error_number) {
  return error_number == ENOENT || error_number == ENODEV || error_number == ENXIO ||
         error_number == EIO || error_number == ENOTDIR;
}

bool no_such_ioctl(int error_number) { return error_number == ENOTTY || error_number == EINVAL; }

class TermiosDevice : public LineDevice {
 public:
  // `saved`: the device's own settings (nullptr for a device that is no terminal).
  TermiosDevice(int fd, const termios* saved, bool modem_lines)
      : fd_(fd), modem_lines_(modem_lines), terminal_(saved != nullptr) {
    if (saved != nullptr) {
      saved_ = *saved;
      slot_ = hold_device_settings(fd, *saved);
    }
  }
  ~TermiosDevice() override { close(); }

  int clear_to_send() override {
    if (!modem_lines_) return 1;
    int bits = 0;
    if (::ioctl(fd_, TIOCMGET, &bits) == 0) return (bits & TIOCM_CTS) != 0 ? 1 : 0;
    const int e = errno;
    if (!no_such_ioctl(e)) return -e;
    modem_lines_ = false;  // a pseudo-terminal: no modem lines, always ready
    return 1;
  }
  long write_some(const char* bytes, std::size_t count) override {
    for (;;) {
      const ssize_t n = ::write(fd_, bytes, count);
      if (n >= 0) return static_cast<long>(n);
      if (errno == EINTR) continue;
      if (errno == EWOULDBLOCK) return -EAGAIN;
      return -errno;
    }
  }
  long queued() override {
    if (!terminal_) return 0;
    int n = 0;
    if (::ioctl(fd_, TIOCOUTQ, &n) == 0) return n;
    const int e = errno;
    if (no_such_ioctl(e)) {
      terminal_ = false;
      return 0;
    }
    return -e;
  }
  milliseconds now() override {
    return std::chrono::duration_cast<milliseconds>(
        std::chrono::steady_clock::now().time_since_epoch());
  }
  int pause(LineWaitReason reason, milliseconds most) override {
    pollfd p{fd_, POLLOUT, 0};
    const bool for_room = reason == LineWaitReason::room;
    const int rc =
        ::poll(for_room ? &p : nullptr, for_room ? 1 : 0, static_cast<int>(most.count()));
    if (rc > 0 && (p.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0) return -EIO;
    return 0;
  }
  void discard() override {
    if (fd_ >= 0 && terminal_) ::tcflush(fd_, TCOFLUSH);
  }
  int close() override {
    if (fd_ < 0) return 0;
    const int fd = fd_;
    fd_ = -1;
    if (slot_ >= 0) {
      ::tcsetattr(fd, TCSANOW, &saved_);
      release_device_settings(slot_);
      slot_ = -1;
    }
    if (::close(fd) != 0 && errno != EINTR) return -errno;
    return 0;
  }

 private:
  int fd_;
  bool modem_lines_;
  bool terminal_;
  termios saved_{};
  int slot_ = -1;
};

}  // namespace

std::unique_ptr<PlotterChannel> open_serial_port(const std::string& path) {
  // Non-blocking for good: neither a line without carrier nor a full queue can hold a call up.
  const int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    const int e = errno;
    report_failure(HostFailure{
        device_missing(e) ? FailureKind::device_unavailable : FailureKind::device_timeout,
        Operation::open_port, path, e});
  }
  // A regular file is no port: written through it would be overwritten in place from its start
  // with its old tail kept. The virtual plotter is "file:PATH".
  struct stat st {};
  if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
    ::close(fd);
    report_failure(
        HostFailure{FailureKind::device_unavailable, Operation::open_port, path, ENOTTY});
  }
  termios saved{};
  if (::tcgetattr(fd, &saved) != 0) {
    const int e = errno;
    if (e == ENOTTY) {
      // Not a terminal at all (/dev/null, a FIFO): bytes go out as they are.
      return std::make_unique<SerialLine>(std::make_unique<TermiosDevice>(fd, nullptr, false), path,
                                          false);
    }
    ::close(fd);
    report_failure(HostFailure{FailureKind::device_timeout, Operation::open_port, path, e});
  }
  // From here the device gives its settings back however this ends.
  auto device = std::make_unique<TermiosDevice>(fd, &saved, true);
  auto refuse = [&](int e) {
    device.reset();
    report_failure(HostFailure{FailureKind::device_timeout, Operation::open_port, path, e});
  };
  termios wanted = saved;
  set_plotter_line(wanted);
  // The call's result says little (it succeeds when any part was taken): the read-back decides.
  ::tcsetattr(fd, TCSANOW, &wanted);
  termios got{};
  if (::tcgetattr(fd, &got) != 0) refuse(errno);
  const LineMode mode = judge_plotter_line(got);
  if (mode == LineMode::refused) refuse(EINVAL);
  int rts = TIOCM_RTS;
  if (::ioctl(fd, TIOCMBIC, &rts) != 0 && !no_such_ioctl(errno)) refuse(errno);
  return std::make_unique<SerialLine>(std::move(device), path, mode == LineMode::eight_clear_top);
}

}  // namespace quillet::platform
