// Host errors as failure kinds, regular files opened without blocking, whole writes, directory
// reads.
#include "platform/host_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <memory>

namespace quillet::platform {

namespace fs = std::filesystem;

namespace {

// The operation decides what a refused permission means: EACCES on a read or list gives
// media_error, while EACCES on any other operation falls through to the table and gives
// write_protected.
FailureKind kind_for(Operation op, int error_number) {
  if ((error_number == EACCES || error_number == EPERM) &&
      (op == Operation::read || op == Operation::list)) {
    return FailureKind::media_error;
  }
  return failure_kind_from_errno(error_number);
}

struct DirCloser {
  void operator()(DIR* d) const { ::closedir(d); }
};

}  // namespace

FailureKind failure_kind_from_errno(int error_number) {
  switch (error_number) {
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
      return FailureKind::disk_full;
    case EROFS:
    case EACCES:
    case EPERM:
      return FailureKind::write_protected;
    case ENOENT:
    case ENOTDIR:
    case ENODEV:
    case ENXIO:
    case ENOMEDIUM:
      return FailureKind::not_ready;
    case EIO:
      return FailureKind::media_error;
    case ENAMETOOLONG:
    case EINVAL:
    case EISDIR:
      return FailureKind::bad_file_name;
    default:
      return FailureKind::media_error;
  }
}

void fail_host(Operation op, const fs::path& path, int error_number, std::optional<Operation> as) {
  report_failure(
      HostFailure{kind_for(as.value_or(op), error_number), op, path.string(), error_number});
}

bool host_refused_name(int error_number) {
  return error_number == ENAMETOOLONG || error_number == EINVAL || error_number == EILSEQ;
}

void fail_naming(Operation op, const fs::path& path, int error_number) {
  // EISDIR is tested apart because host_refused_name leaves it out; through fail_host it would
  // come out as bad_file_name. report_failure does not return, so the two reports never both
  // happen.
  if (host_refused_name(error_number) || error_number == EISDIR) {
    report_failure(HostFailure{FailureKind::not_ready, op, path.string(), error_number});
  }
  fail_host(op, path, error_number);
}

void refuse_not_ready(Operation op, std::string shown) {
  // Error number 0 marks a refusal with no failed host call behind it.
  report_failure(HostFailure{FailureKind::not_ready, op, std::move(shown), 0});
}

bool host_is_directory(const fs::path& p) {
  struct stat st;
  return ::stat(p.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool host_is_regular_file(const fs::path& p) {
  struct stat st;
  return ::stat(p.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

HostOpen open_regular(const fs::path& path, int flags, mode_t mode) {
  HostOpen out;
  struct stat st;
  // Looked at first, so a device is never even opened (an open can rewind a tape or take a
  // terminal); a missing file goes on to the open, which reports it.
  if (::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
    out.not_regular = true;
    return out;
  }
  const int fd = ::open(path.c_str(), flags | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, mode);
  if (fd < 0) {
    out.error = errno;
    // A directory can still turn up here if it took the path after the stat; then both error and
    // not_regular are set.
    out.not_regular = out.error == EISDIR;
    return out;
  }
  // Checks the file actually opened, since the path may have changed since the first look.
  const bool stated = ::fstat(fd, &st) == 0;
  if (!stated || !S_ISREG(st.st_mode)) {
    // errno is taken before the close, which could overwrite it.
    out.error = stated ? 0 : errno;
    out.not_regular = stated;
    ::close(fd);
    return out;
  }
  const int status = ::fcntl(fd, F_GETFL);
  if (status >= 0) ::fcntl(fd, F_SETFL, status & ~O_NONBLOCK);
  out.fd = fd;
  return out;
}

// pwrite may take only part, so the loop moves on by what was taken: of 1000 bytes at offset 200,
// a write of 600 leaves 400 for offset 800. The descriptor's own position is not moved, and size 0
// succeeds at once.
bool write_all(int fd, const char* data, std::size_t size, off_t offset) {
  while (size > 0) {
    ssize_t n = ::pwrite(fd, data, size, offset);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (n == 0) {
      // A write of 0 bytes sets no errno and would loop forever, so it is reported as a full disk.
      errno = ENOSPC;
      return false;
    }
    data += n;
    size -= static_cast<std::size_t>(n);
    offset += n;
  }
  return true;
}

bool read_directory(const fs::path& dir, std::vector<std::string>& names) {
  std::unique_ptr<DIR, DirCloser> d(::opendir(dir.c_str()));
  if (!d) return false;
  for (;;) {
    // readdir returns null both at the end and on an error; only errno tells them apart, so it is
    // cleared before each call.
    errno = 0;
    dirent* e = ::readdir(d.get());
    if (e == nullptr) return errno == 0;
    std::string_view n = e->d_name;
    if (n == "." || n == "..") continue;
    // The name is copied because the next readdir may reuse the entry. Names are appended, and
    // those already read stay in place if a later read fails.
    names.emplace_back(n);
  }
}

}  // namespace quillet::platform
