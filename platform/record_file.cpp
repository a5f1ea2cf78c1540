// Fixed-record files: read at record offsets, written in place, created on the first write.
#include "platform/record_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdint>

#include "platform/drives.h"
#include "platform/host_file.h"

namespace quillet::platform {

namespace fs = std::filesystem;

namespace {

// With length 4, "AB" becomes "AB" plus two blanks and "ABCDE" becomes "ABCD".
std::string fitted(std::string_view record, std::size_t length) {
  std::string out(record.substr(0, std::min(record.size(), length)));
  out.resize(length, ' ');
  return out;
}

// The byte offset of record n, or -1 when it lies beyond what the host can address.
off_t record_offset(int n, std::size_t length) {
  // Callers rule out n < 1 first; here n = 0 would wrap to a huge index. Record 3 of length 128
  // starts at byte 256.
  const auto index = static_cast<std::uint64_t>(n - 1);
  const auto limit = static_cast<std::uint64_t>(LLONG_MAX) / 2;
  // Dividing the limit instead of multiplying first keeps the test itself from overflowing.
  if (length != 0 && index > limit / length) return -1;
  return static_cast<off_t>(index * length);
}

// Only these errors make ensure_open try again for reading alone.
bool refused_for_writing(int error_number) {
  return error_number == EROFS || error_number == EACCES || error_number == EPERM;
}

}  // namespace

// The old name is kept only when there is no host path. The test reads the member path_, already
// set because it is declared before old_path_; the parameter has been moved from by then. A length
// of 0 becomes 1, so record_count can divide by it.
RecordFile::RecordFile(Drives& drives, fs::path path, std::string_view old_path, std::size_t length)
    : drives_(&drives),
      path_(std::move(path)),
      old_path_(path_.empty() ? std::string(old_path) : std::string()),
      length_(std::max<std::size_t>(length, 1)) {}

RecordFile::RecordFile(RecordFile&& other) noexcept
    : drives_(other.drives_),
      path_(std::move(other.path_)),
      old_path_(std::move(other.old_path_)),
      length_(other.length_),
      next_(other.next_),
      fd_(other.fd_),
      write_errno_(other.write_errno_) {
  // One object owns the descriptor. The emptied one reads as having no records and ignores writes.
  other.fd_ = -1;
  other.drives_ = nullptr;
}

RecordFile& RecordFile::operator=(RecordFile&& other) noexcept {
  if (this != &other) {
    // The descriptor held until now would leak if it were overwritten; an error from this close is
    // not reported.
    if (fd_ >= 0) ::close(fd_);
    drives_ = other.drives_;
    path_ = std::move(other.path_);
    old_path_ = std::move(other.old_path_);
    length_ = other.length_;
    next_ = other.next_;
    fd_ = other.fd_;
    write_errno_ = other.write_errno_;
    other.fd_ = -1;
    other.drives_ = nullptr;
  }
  return *this;
}

RecordFile::~RecordFile() {
  if (fd_ >= 0) ::close(fd_);
}

void RecordFile::fail(Operation op, int error_number) { fail_host(op, path_, error_number); }

void RecordFile::refuse_write() {
  refuse_not_ready(Operation::write, path_.empty() ? old_path_ : path_.string());
}

// The open is put off until first needed, and later calls reuse the descriptor. It tries
// read-write, then read-only if writing is refused, then creation if the file is missing and
// `create` is set.
bool RecordFile::ensure_open(bool create) {
  if (fd_ >= 0) return true;
  if (drives_ == nullptr) return false;  // moved from
  if (path_.empty()) {
    if (create) refuse_write();
    return false;
  }
  HostOpen opened = open_regular(path_, O_RDWR);
  if (opened.fd < 0 && refused_for_writing(opened.error)) {
    // A write-protected disk still reads.
    const int why = opened.error;
    opened = open_regular(path_, O_RDONLY);
    // The refusal is remembered, not reported, so reads go on and write() can report the original
    // error.
    if (opened.fd >= 0) write_errno_ = why;
  }
  if (opened.fd < 0 && opened.error == ENOENT && create) {
    opened = open_regular(path_, O_RDWR | O_CREAT | O_EXCL, 0666);
    // Something else may create the file between the two opens; O_EXCL notices, and the existing
    // file is opened instead.
    if (opened.fd < 0 && opened.error == EEXIST) opened = open_regular(path_, O_RDWR);
  }
  if (opened.not_regular || (opened.fd < 0 && host_refused_name(opened.error))) {
    // Nothing a record file could be: read like a missing file, never written.
    if (create) refuse_write();
    return false;
  }
  if (opened.fd < 0) {
    const int why = opened.error;
    if (create) fail(Operation::write, why);
    // No such file reads as an empty one; no drive directory is a drive that is not ready.
    if (why == ENOENT && host_is_directory(path_.parent_path())) return false;
    // Not even open for reading: a refusal is of a read, not of a write.
    fail_host(Operation::open, path_, why, Operation::read);
  }
  fd_ = opened.fd;
  return true;
}

int RecordFile::record_count() {
  if (!ensure_open(false)) return 0;
  struct stat st;
  if (::fstat(fd_, &st) != 0) fail(Operation::read, errno);
  const auto size = static_cast<std::uint64_t>(st.st_size);
  // Rounds up: 300 bytes in records of 128 give 3.
  const std::uint64_t count = (size + length_ - 1) / length_;
  return count > static_cast<std::uint64_t>(INT_MAX) ? INT_MAX : static_cast<int>(count);
}

std::size_t RecordFile::stored_length(int n) {
  if (n < 1 || !ensure_open(false)) return 0;
  struct stat st;
  if (::fstat(fd_, &st) != 0) fail(Operation::read, errno);
  const off_t offset = record_offset(n, length_);
  // With 300 bytes and length 128, record 3 starts at 256 and holds 44 bytes; record 4 would start
  // at 384, so it gives 0.
  if (offset < 0 || st.st_size <= offset) return 0;
  const auto rest = static_cast<std::uint64_t>(st.st_size - offset);
  return rest >= length_ ? length_ : static_cast<std::size_t>(rest);
}

std::optional<std::string> RecordFile::read_next() {
  // read() advances next_ only on success, so after the end of the file a repeated call tries the
  // same record again.
  auto record = read(next_);
  return record;
}

std::optional<std::string> RecordFile::read(int n) {
  if (n < 1 || drives_ == nullptr || path_.empty()) return std::nullopt;
  drives_->check_fault(Operation::read, path_);
  if (!ensure_open(false)) return std::nullopt;
  const off_t offset = record_offset(n, length_);
  if (offset < 0) return std::nullopt;
  std::string buf(length_, ' ');
  std::size_t got = 0;
  while (got < length_) {
    // pread may return fewer bytes than asked, so the loop continues from where it stopped.
    ssize_t r = ::pread(fd_, buf.data() + got, length_ - got, offset + static_cast<off_t>(got));
    if (r < 0) {
      if (errno == EINTR) continue;
      fail(Operation::read, errno);
    }
    if (r == 0) break;
    got += static_cast<std::size_t>(r);
  }
  if (got == 0) return std::nullopt;
  // The short last part of a file reads as a record whose missing bytes are blanks.
  next_ = n < INT_MAX ? n + 1 : n;
  return buf;
}

void RecordFile::write(int n, std::string_view record) {
  if (drives_ == nullptr) return;
  if (n < 1) {
    report_failure(HostFailure{FailureKind::bad_file_name, Operation::write, path_.string(), 0});
  }
  if (path_.empty()) refuse_write();
  drives_->check_fault(Operation::write, path_);
  // The result needs no check: with `create` set, each failure left at this point is reported
  // instead of returned.
  ensure_open(true);
  if (write_errno_ != 0) fail(Operation::write, write_errno_);
  const off_t offset = record_offset(n, length_);
  if (offset < 0) fail(Operation::write, EFBIG);
  std::string rec = fitted(record, length_);
  if (!write_all(fd_, rec.data(), rec.size(), offset)) fail(Operation::write, errno);
}

void RecordFile::close() {
  if (fd_ < 0) return;
  int fd = fd_;
  // State is reset before anything can fail, so the object counts as closed even when a failure is
  // reported. Reopening starts at record 1 and tests writability afresh.
  fd_ = -1;
  write_errno_ = 0;
  next_ = 1;
  if (drives_ != nullptr) {
    if (auto failure = drives_->probe(Operation::close, path_)) {
      ::close(fd);
      report_failure(*failure);
    }
  }
  // On Linux an interrupted close has already released the descriptor, so it is not retried.
  if (::close(fd) != 0 && errno != EINTR) fail(Operation::close, errno);
}

bool RecordFile::exists() const { return !path_.empty() && host_is_regular_file(path_); }

}  // namespace quillet::platform
