// The plotter channels of the host: a serial port set up with termios, and a file (the virtual
// plotter).
#include "platform/plotter_channel.h"

#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <set>
#include <thread>

#include "platform/failure.h"
#include "platform/serial_port.h"

namespace quillet::platform {

namespace {

constexpr const char* file_prefix = "file:";

// Writes everything; false with errno set on failure.
bool write_all(int fd, std::string_view bytes) {
  const char* p = bytes.data();
  std::size_t left = bytes.size();
  while (left > 0) {
    ssize_t n = ::write(fd, p, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (n == 0) {
      errno = EIO;
      return false;
    }
    p += n;
    left -= static_cast<std::size_t>(n);
  }
  return true;
}

// A device that is not there: no node, or a node without a port behind it (a second serial
// port on a machine that has one).
bool device_missing(int error_number) {
  return error_number == ENOENT || error_number == ENODEV || error_number == ENXIO ||
         error_number == EIO || error_number == ENOTDIR;
}

[[noreturn]] void fail(FailureKind kind, Operation op, const std::string& where, int error_number) {
  report_failure(HostFailure{kind, op, where, error_number});
}

class FileChannel : public PlotterChannel {
 public:
  FileChannel(int fd, std::string path) : fd_(fd), path_(std::move(path)) {}
  ~FileChannel() override {
    if (fd_ >= 0) ::close(fd_);
  }
  void write(std::string_view bytes) override {
    if (fd_ < 0) fail(FailureKind::device_fault, Operation::send, path_, EBADF);
    if (!write_all(fd_, bytes)) fail(FailureKind::device_fault, Operation::send, path_, errno);
  }
  void close() override {
    if (fd_ < 0) return;
    int fd = fd_;
    fd_ = -1;
    if (::close(fd) != 0 && errno != EINTR) {
      fail(FailureKind::device_fault, Operation::close, path_, errno);
    }
  }

 private:
  int fd_;
  std::string path_;
};

class SerialChannel : public PlotterChannel {
 public:
  SerialChannel(int fd, std::string path, bool modem_lines)
      : fd_(fd), path_(std::move(path)), modem_lines_(modem_lines) {}
  ~SerialChannel() override {
    if (fd_ >= 0) ::close(fd_);
  }
  void write(std::string_view bytes) override {
    if (fd_ < 0) fail(FailureKind::device_fault, Operation::send, path_, EBADF);
    const int fd = fd_;
    bool& modem_lines = modem_lines_;
    auto bits = [fd, &modem_lines]() -> std::optional<int> {
      if (!modem_lines) return std::nullopt;
      int b = 0;
      if (::ioctl(fd, TIOCMGET, &b) == 0) return b;
      if (errno == ENOTTY || errno == EINVAL) modem_lines = false;  // a pseudo-terminal
      return modem_lines ? std::optional<int>(0) : std::nullopt;
    };
    if (!wait_for_clear_to_send(bits)) {
      fail(FailureKind::device_timeout, Operation::send, path_, ETIMEDOUT);
    }
    if (!write_all(fd_, bytes)) fail(FailureKind::device_fault, Operation::send, path_, errno);
  }
  void close() override {
    if (fd_ < 0) return;
    int fd = fd_;
    fd_ = -1;
    ::tcdrain(fd);
    if (::close(fd) != 0 && errno != EINTR) {
      fail(FailureKind::device_fault, Operation::close, path_, errno);
    }
  }

 private:
  int fd_;
  std::string path_;
  bool modem_lines_;
};

std::unique_ptr<PlotterChannel> open_file_channel(const std::string& path) {
  // One run of a program is one session of the virtual plotter: its first open of a file
  // starts the file afresh, later opens (a new plot reopens the port) add to it, as a real
  // plotter would have received them all.
  static std::set<std::string> opened;
  const bool first = opened.insert(path).second;
  int flags = O_WRONLY | O_CREAT | O_CLOEXEC | O_NOCTTY | (first ? O_TRUNC : O_APPEND);
  int fd = ::open(path.c_str(), flags, 0666);
  if (fd < 0) {
    const int e = errno;
    opened.erase(path);
    fail(device_missing(e) ? FailureKind::device_unavailable : FailureKind::device_timeout,
         Operation::open_port, path, e);
  }
  return std::make_unique<FileChannel>(fd, path);
}

std::unique_ptr<PlotterChannel> open_serial_channel(const std::string& path) {
  // Non-blocking only for the open itself, so a line without carrier cannot hold it up.
  int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    const int e = errno;
    fail(device_missing(e) ? FailureKind::device_unavailable : FailureKind::device_timeout,
         Operation::open_port, path, e);
  }
  auto give_up = [&](int e) {
    ::close(fd);
    fail(FailureKind::device_timeout, Operation::open_port, path, e);
  };
  bool modem_lines = true;
  termios t{};
  if (::tcgetattr(fd, &t) == 0) {
    set_plotter_line(t);
    if (::tcsetattr(fd, TCSANOW, &t) != 0) give_up(errno);
    int rts = TIOCM_RTS;
    if (::ioctl(fd, TIOCMBIC, &rts) != 0) {
      if (errno != ENOTTY && errno != EINVAL) give_up(errno);
      modem_lines = false;
    }
  } else if (errno == ENOTTY) {
    // Not a terminal at all (/dev/null, a FIFO): bytes go out as they are.
    modem_lines = false;
  } else {
    give_up(errno);
  }
  const int fl = ::fcntl(fd, F_GETFL);
  if (fl < 0 || ::fcntl(fd, F_SETFL, fl & ~O_NONBLOCK) != 0) give_up(errno);
  return std::make_unique<SerialChannel>(fd, path, modem_lines);
}

class HostPortOpener : public PortOpener {
 public:
  std::unique_ptr<PlotterChannel> open(char port_digit) override {
    const char* variable = nullptr;
    const char* fallback = nullptr;
    if (port_digit == '1') {
      variable = "QUILLET_COM1";
      fallback = "/dev/ttyS0";
    } else if (port_digit == '2') {
      variable = "QUILLET_COM2";
      fallback = "/dev/ttyS1";
    } else {
      fail(FailureKind::device_unavailable, Operation::open_port, std::string("COM") + port_digit,
           ENODEV);
    }
    const char* value = std::getenv(variable);
    return open_plotter_device(value != nullptr && *value != '\0' ? value : fallback);
  }
};

}  // namespace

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

bool wait_for_clear_to_send(const std::function<std::optional<int>()>& modem_bits,
                            std::chrono::milliseconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  for (;;) {
    std::optional<int> bits = modem_bits();
    if (!bits || (*bits & TIOCM_CTS) != 0) return true;
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

std::unique_ptr<PlotterChannel> open_plotter_device(const std::string& spec) {
  if (spec.rfind(file_prefix, 0) == 0) {
    std::string path = spec.substr(std::char_traits<char>::length(file_prefix));
    if (path.empty()) fail(FailureKind::device_unavailable, Operation::open_port, spec, ENOENT);
    return open_file_channel(path);
  }
  if (spec.empty()) fail(FailureKind::device_unavailable, Operation::open_port, spec, ENOENT);
  return open_serial_channel(spec);
}

std::unique_ptr<PortOpener> make_host_port_opener() { return std::make_unique<HostPortOpener>(); }

}  // namespace quillet::platform
