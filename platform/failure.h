// Host failures (disk, device, chaining) and the one entry by which they reach a program.
#pragma once

#include <string>

namespace quillet::platform {

// The kinds of failure the programs' handlers tell apart.
enum class FailureKind {
  disk_full,           // ENOSPC, EDQUOT
  write_protected,     // EROFS, a write refused by permission
  not_ready,           // drive directory missing, ENODEV, ENXIO
  media_error,         // EIO
  file_not_found,      // a program to chain to, or a file that must exist
  bad_file_name,       // a name that cannot name a file on its drive
  device_unavailable,  // a serial port whose device does not exist
  device_timeout,      // no CTS within the wait, the plotter off or not connected
  device_fault,        // any other failure to open or write a device
};

// The operation that failed, so a handler can tell "disk full while writing record 1" apart.
enum class Operation { open, read, write, close, remove, rename, list, chain, open_port, send };

struct HostFailure {
  FailureKind kind;
  Operation op;
  std::string path;      // host path or device involved, for messages and tests
  int error_number = 0;  // errno, 0 when not from the host
};

const char* to_string(FailureKind kind);
const char* to_string(Operation op);
// The host's reason for an errno in plain words: "disk full", "is a directory", "permission
// denied", "no such device", ...
std::string reason_text(int error_number);
// "disk_full during write of /path (errno 28)", for batch tools and test messages.
std::string describe(const HostFailure& failure);

// The program's failure handler. It runs at the failure point; a program's handler ends by
// continue_at (see continuation.h) and never returns. When no handler is installed, or the
// handler returns, the failure is thrown as a HostFailure value (the batch tools catch it in
// main).
class FailureHandler {
 public:
  virtual ~FailureHandler() = default;
  virtual void handle(const HostFailure& failure) = 0;
};

// Installs the handler for the running program (nullptr removes it); returns the previous one.
FailureHandler* install_failure_handler(FailureHandler* handler);
// The handler installed now (nullptr when none).
FailureHandler* installed_failure_handler();

// Installs a handler for as long as the object lives and puts the previous one back after.
class ScopedFailureHandler {
 public:
  explicit ScopedFailureHandler(FailureHandler* handler)
      : previous_(install_failure_handler(handler)) {}
  ~ScopedFailureHandler() { install_failure_handler(previous_); }
  ScopedFailureHandler(const ScopedFailureHandler&) = delete;
  ScopedFailureHandler& operator=(const ScopedFailureHandler&) = delete;

 private:
  FailureHandler* previous_;
};

// Reports a failure: the installed handler first; if it returns (or there is none), throws.
[[noreturn]] void report_failure(const HostFailure& failure);

}  // namespace quillet::platform
