// The one way to write a file: temporary file, flush, rename; cleanup on failure and signals.
#include "platform/file_writer.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <system_error>

#include "platform/give_back.h"
#include "platform/host_file.h"

namespace quillet::platform {

namespace fs = std::filesystem;

namespace {

// The temporary files being written, for the signal handlers: plain data, each slot filled
// before it is marked used and unmarked before it is reused. One thread of control.
struct TempSlot {
  volatile std::sig_atomic_t used = 0;
  std::array<char, 4096> path{};
};
std::array<TempSlot, 16> temp_slots;

int take_slot(const std::string& path) {
  if (path.size() >= temp_slots[0].path.size()) return -1;
  for (std::size_t i = 0; i < temp_slots.size(); ++i) {
    if (temp_slots[i].used != 0) continue;
    std::memcpy(temp_slots[i].path.data(), path.c_str(), path.size() + 1);
    temp_slots[i].used = 1;
    return static_cast<int>(i);
  }
  return -1;  // more than 16 at once: that file is still removed on every ordinary path
}

void give_back_slot(int slot) {
  if (slot >= 0) temp_slots[static_cast<std::size_t>(slot)].used = 0;
}

bool write_all(int fd, std::string_view bytes) {
  const char* data = bytes.data();
  std::size_t size = bytes.size();
  while (size > 0) {
    const ssize_t n = ::write(fd, data, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (n == 0) {
      errno = ENOSPC;
      return false;
    }
    data += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

// A named output's link is followed to the file behind it (up to the host's usual 40 links).
fs::path follow_links(fs::path path) {
  for (int hops = 0; hops < 40; ++hops) {
    std::error_code ec;
    if (!fs::is_symlink(fs::symlink_status(path, ec))) return path;
    const fs::path next = fs::read_symlink(path, ec);
    if (ec) return path;
    path = next.is_absolute() ? next : path.parent_path() / next;
  }
  return path;
}

mode_t new_file_mode(const fs::path& target) {
  struct stat st {};
  if (::stat(target.c_str(), &st) == 0) return st.st_mode & 07777;
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

void on_cleanup_signal(int sig) {
  const int saved_errno = errno;
  remove_temporary_files_now();
  give_back_device_settings();  // a plotter port the batch plotter has open
  errno = saved_errno;
  std::signal(sig, SIG_DFL);
  std::raise(sig);
}

}  // namespace

FileWriter::FileWriter(fs::path target, WriteTarget kind, WriteFaults faults)
    : target_(std::move(target)), kind_(kind), faults_(std::move(faults)) {
  if (kind_ == WriteTarget::named_output) target_ = follow_links(target_);
  check(Operation::open);
  struct stat st {};
  if (::stat(target_.c_str(), &st) == 0) {
    // Something other than a file in a drive file's place is never replaced.
    if (kind_ == WriteTarget::drive_file && !S_ISREG(st.st_mode)) {
      refuse_not_ready(Operation::write, target_.string());
    }
    if (S_ISDIR(st.st_mode)) fail(Operation::open, EISDIR);
    if (!S_ISREG(st.st_mode)) {
      through_ = true;  // a device or pipe named as an output: its bytes go through at commit
      return;
    }
  }
  const fs::path dir = target_.has_parent_path() ? target_.parent_path() : fs::path(".");
  std::string templ =
      (dir / ("." + target_.filename().string().substr(0, 8) + ".qlt-XXXXXX")).string();
  const int fd = ::mkostemp(templ.data(), O_CLOEXEC);
  if (fd < 0) fail(Operation::open, errno);
  fd_ = fd;
  temp_path_ = templ;
  slot_ = take_slot(temp_path_);
  ::fchmod(fd_, new_file_mode(target_));
}

FileWriter::~FileWriter() { abandon(); }

void FileWriter::check(Operation op) {
  if (!faults_) return;
  if (std::optional<HostFailure> failure = faults_(op, target_)) {
    abandon();
    report_failure(*failure);
  }
}

void FileWriter::fail(Operation op, int error_number) {
  abandon();
  // On a drive, a name the host refuses (or a directory in the way) is a drive that is not
  // ready, as the disk layer has it for every name.
  if (kind_ == WriteTarget::drive_file && (op == Operation::open || op == Operation::rename)) {
    fail_naming(op, target_, error_number);
  }
  report_failure(
      HostFailure{failure_kind_from_errno(error_number), op, target_.string(), error_number});
}

void FileWriter::append(std::string_view bytes) {
  check(Operation::write);
  if (through_) {
    held_.append(bytes);
    return;
  }
  if (fd_ < 0) fail(Operation::write, EBADF);
  if (!write_all(fd_, bytes)) fail(Operation::write, errno);
}

void FileWriter::finish_writing() {
  if (through_ || fd_ < 0) return;
  check(Operation::close);
  if (::fsync(fd_) != 0) fail(Operation::write, errno);
  const int fd = fd_;
  fd_ = -1;
  if (::close(fd) != 0) fail(Operation::close, errno);
}

void FileWriter::rename_into_place() {
  check(Operation::rename);
  if (through_) {
    const int fd = ::open(target_.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) fail(Operation::open, errno);
    const bool written = write_all(fd, held_);
    const int write_error = errno;
    ::close(fd);
    if (!written) fail(Operation::write, write_error);
    committed_ = true;
    return;
  }
  if (temp_path_.empty()) fail(Operation::rename, EBADF);
  if (::rename(temp_path_.c_str(), target_.c_str()) != 0) fail(Operation::rename, errno);
  temp_path_.clear();
  give_back_slot(slot_);
  slot_ = -1;
  committed_ = true;
  // Make the rename itself lasting; a directory that cannot be synced loses nothing we could
  // still save.
  const fs::path dir = target_.has_parent_path() ? target_.parent_path() : fs::path(".");
  const int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dfd >= 0) {
    ::fsync(dfd);
    ::close(dfd);
  }
}

void FileWriter::commit() {
  finish_writing();
  rename_into_place();
}

void FileWriter::abandon() {
  if (fd_ >= 0) {
    ::close(fd_);
    fd_ = -1;
  }
  if (!temp_path_.empty()) {
    ::unlink(temp_path_.c_str());
    temp_path_.clear();
  }
  give_back_slot(slot_);
  slot_ = -1;
  held_.clear();
}

void commit_together(std::span<FileWriter* const> writers) {
  try {
    for (FileWriter* w : writers) w->finish_writing();
    for (FileWriter* w : writers) w->rename_into_place();
  } catch (...) {
    for (FileWriter* w : writers) {
      if (!w->committed()) w->abandon();
    }
    throw;
  }
}

void write_file_replacing(const fs::path& target, std::string_view bytes, WriteTarget kind,
                          WriteFaults faults) {
  FileWriter writer(target, kind, std::move(faults));
  writer.append(bytes);
  writer.commit();
}

bool same_host_file(const fs::path& a, const fs::path& b) {
  struct stat sa {};
  struct stat sb {};
  return ::stat(a.c_str(), &sa) == 0 && ::stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev &&
         sa.st_ino == sb.st_ino;
}

void remove_temporary_files_now() noexcept {
  for (TempSlot& slot : temp_slots) {
    if (slot.used != 0) ::unlink(slot.path.data());
  }
}

void remove_temporary_files_on_signals() {
  for (const int sig : {SIGINT, SIGTERM, SIGHUP}) {
    struct sigaction sa {};
    sa.sa_handler = on_cleanup_signal;
    sigemptyset(&sa.sa_mask);
    ::sigaction(sig, &sa, nullptr);
  }
}

}  // namespace quillet::platform
