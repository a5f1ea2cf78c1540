// The names of the failure kinds and operations, and the one way a host failure reaches a
// program's handler.
#include "platform/failure.h"

#include <cerrno>
#include <cstring>

namespace quillet::platform {

namespace {
// One program, one thread of control: the handler is a plain global.
FailureHandler* installed_handler = nullptr;
}  // namespace

// The result is a string literal, so callers may keep the pointer. The switch has no default,
// which lets a compiler warn when a new kind is added without a name here.
const char* to_string(FailureKind kind) {
  switch (kind) {
    case FailureKind::disk_full:
      return "disk_full";
    case FailureKind::write_protected:
      return "write_protected";
    case FailureKind::not_ready:
      return "not_ready";
    case FailureKind::media_error:
      return "media_error";
    case FailureKind::file_not_found:
      return "file_not_found";
    case FailureKind::bad_file_name:
      return "bad_file_name";
    case FailureKind::device_unavailable:
      return "device_unavailable";
    case FailureKind::device_timeout:
      return "device_timeout";
    case FailureKind::device_fault:
      return "device_fault";
  }
  return "unknown";
}

const char* to_string(Operation op) {
  switch (op) {
    case Operation::open:
      return "open";
    case Operation::read:
      return "read";
    case Operation::write:
      return "write";
    case Operation::close:
      return "close";
    case Operation::remove:
      return "remove";
    case Operation::rename:
      return "rename";
    case Operation::list:
      return "list";
    case Operation::chain:
      return "chain";
    case Operation::open_port:
      return "open_port";
    case Operation::send:
      return "send";
  }
  // Reached only by a value outside the enumerators, such as one made by a cast.
  return "unknown";
}

std::string reason_text(int error_number) {
  switch (error_number) {
    case ENOSPC:
      return "disk full";
    case EDQUOT:
      return "disk quota exceeded";
    case EISDIR:
      return "is a directory";
    case ENOTDIR:
      return "a part of the path is not a directory";
    case EACCES:
    case EPERM:
      return "permission denied";
    case EROFS:
      return "read-only file system";
    case ENOENT:
      return "no such file or directory";
    case ENODEV:
    case ENXIO:
      return "no such device";
    case ENAMETOOLONG:
      return "name too long";
    case EIO:
      return "input/output error";
    case ELOOP:
      return "too many levels of links";
    case EBUSY:
      return "device or resource busy";
    case EXDEV:
      return "not on the same file system";
    default:
      // strerror may reuse its buffer on a later call; returning a std::string copies the text
      // before that can happen.
      return std::strerror(error_number);
  }
}

// Leaves out the parts that are not set: with an empty path and error number 0 the text is just
// "not_ready during list".
std::string describe(const HostFailure& failure) {
  std::string text = to_string(failure.kind);
  text += " during ";
  text += to_string(failure.op);
  if (!failure.path.empty()) {
    text += " of ";
    text += failure.path;
  }
  if (failure.error_number != 0) {
    text += " (errno ";
    text += std::to_string(failure.error_number);
    text += ")";
  }
  return text;
}

// Returning the previous handler lets installations nest, provided they are undone in reverse
// order. With A installed and then B, ending B's scope puts A back, and ending A's scope puts back
// whatever stood before it.
FailureHandler* install_failure_handler(FailureHandler* handler) {
  FailureHandler* previous = installed_handler;
  installed_handler = handler;
  return previous;
}

FailureHandler* installed_failure_handler() { return installed_handler; }

void report_failure(const HostFailure& failure) {
  // The handler stays installed while it runs, so a failure reported from inside handle() enters
  // the same handler again. Code that cannot bear this must install another one first.
  if (installed_handler != nullptr) installed_handler->handle(failure);
  // Keeps the promise of [[noreturn]] when the handler returns. The thrown object is a copy, so
  // the caller's failure may go out of scope. HostFailure does not derive from std::exception, so
  // a catch of that type misses it.
  throw failure;
}

}  // namespace quillet::platform
