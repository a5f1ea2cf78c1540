// The plotter channels of the host: the serial port (platform/serial_port) and a file (the
// virtual plotter), and the opener that picks one by the port's environment variable.
#include "platform/plotter_channel.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <set>

#include "platform/failure.h"
#include "platform/serial_port.h"

namespace quillet::platform {

namespace {

constexpr const char* file_prefix = "file:";

class PatientWait : public LineWait {
 public:
  bool keep_waiting(LineWaitReason) override { return true; }
};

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
    if (!write_all(fd_, bytes)) {
      const int e = errno;
      ::close(fd_);
      fd_ = -1;
      fail(FailureKind::device_fault, Operation::send, path_, e);
    }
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

std::unique_ptr<PlotterChannel> open_file_channel(const std::string& path) {
  // One run of a program is one session of the virtual plotter: its first open of a file
  // starts the file afresh, later opens (a new plot reopens the port) add to it, as a real
  // plotter would have received them all.
  static std::set<std::string> opened;
  const bool first = opened.insert(path).second;
  // Non-blocking for the open only: a FIFO without a reader is refused instead of waited for.
  int flags = O_WRONLY | O_CREAT | O_CLOEXEC | O_NOCTTY | O_NONBLOCK | (first ? O_TRUNC : O_APPEND);
  int fd = ::open(path.c_str(), flags, 0666);
  if (fd < 0) {
    const int e = errno;
    opened.erase(path);
    fail(device_missing(e) ? FailureKind::device_unavailable : FailureKind::device_timeout,
         Operation::open_port, path, e);
  }
  const int fl = ::fcntl(fd, F_GETFL);
  if (fl < 0 || ::fcntl(fd, F_SETFL, fl & ~O_NONBLOCK) != 0) {
    const int e = errno;
    ::close(fd);
    fail(FailureKind::device_timeout, Operation::open_port, path, e);
  }
  return std::make_unique<FileChannel>(fd, path);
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

LineWait& patient_line_wait() {
  static PatientWait wait;
  return wait;
}

std::unique_ptr<PlotterChannel> open_plotter_device(const std::string& spec) {
  if (spec.rfind(file_prefix, 0) == 0) {
    std::string path = spec.substr(std::char_traits<char>::length(file_prefix));
    if (path.empty()) fail(FailureKind::device_unavailable, Operation::open_port, spec, ENOENT);
    return open_file_channel(path);
  }
  if (spec.empty()) fail(FailureKind::device_unavailable, Operation::open_port, spec, ENOENT);
  return open_serial_port(spec);
}

std::unique_ptr<PortOpener> make_host_port_opener() { return std::make_unique<HostPortOpener>(); }

}  // namespace quillet::platform
