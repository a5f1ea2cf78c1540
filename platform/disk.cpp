// Drives as host directories, the old file names on host files, and fixed-record files.
#include "platform/disk.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace quillet::platform {

namespace fs = std::filesystem;

namespace {

char upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

std::string upper(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = upper(c);
  return out;
}

bool same_ignoring_case(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (upper(a[i]) != upper(b[i])) return false;
  }
  return true;
}

std::string_view trim_blanks_right(std::string_view s) {
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return s;
}

bool host_is_directory(const fs::path& p) {
  struct stat st;
  return ::stat(p.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Reading a file the host will not let us read is a bad disk as far as the old system knew;
// the write-protected kind is for writes.
FailureKind kind_for(Operation op, int error_number) {
  if ((error_number == EACCES || error_number == EPERM) &&
      (op == Operation::read || op == Operation::list)) {
    return FailureKind::media_error;
  }
  return failure_kind_from_errno(error_number);
}

// `as` is the operation the kind is chosen for when it differs from the one reported (an open
// that only reads).
[[noreturn]] void fail_host(Operation op, const fs::path& path, int error_number,
                            std::optional<Operation> as = std::nullopt) {
  report_failure(
      HostFailure{kind_for(as.value_or(op), error_number), op, path.string(), error_number});
}

struct DirCloser {
  void operator()(DIR* d) const { ::closedir(d); }
};

// The names in a directory (not "." and ".."); false with errno set when it cannot be read.
bool read_directory(const fs::path& dir, std::vector<std::string>& names) {
  std::unique_ptr<DIR, DirCloser> d(::opendir(dir.c_str()));
  if (!d) return false;
  for (;;) {
    errno = 0;
    dirent* e = ::readdir(d.get());
    if (e == nullptr) return errno == 0;
    std::string_view n = e->d_name;
    if (n == "." || n == "..") continue;
    names.emplace_back(n);
  }
}

bool host_is_regular_file(const fs::path& p) {
  struct stat st;
  return ::stat(p.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// * matches any run of characters, ? any one character (or none at the end, as the old system
// let "?" fill a short name).
bool match_part(std::string_view pat, std::string_view s) {
  std::size_t p = 0, i = 0, star = std::string_view::npos, back = 0;
  while (i < s.size()) {
    if (p < pat.size() && (pat[p] == '?' || upper(pat[p]) == upper(s[i]))) {
      ++p;
      ++i;
    } else if (p < pat.size() && pat[p] == '*') {
      star = p++;
      back = i;
    } else if (star != std::string_view::npos) {
      p = star + 1;
      i = ++back;
    } else {
      return false;
    }
  }
  while (p < pat.size() && (pat[p] == '*' || pat[p] == '?')) ++p;
  return p == pat.size();
}

void split_name(std::string_view name, std::string_view& base, std::string_view& ext) {
  std::size_t dot = name.rfind('.');
  if (dot == std::string_view::npos) {
    base = name;
    ext = {};
  } else {
    base = name.substr(0, dot);
    ext = name.substr(dot + 1);
  }
}

// Writes all of `data` at `offset`; false with errno set on failure.
bool write_all(int fd, const char* data, std::size_t size, off_t offset) {
  while (size > 0) {
    ssize_t n = ::pwrite(fd, data, size, offset);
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
    offset += n;
  }
  return true;
}

std::string fitted(std::string_view record, std::size_t length) {
  std::string out(record.substr(0, std::min(record.size(), length)));
  out.resize(length, ' ');
  return out;
}

// The byte offset of record n, or -1 when it lies beyond what the host can address.
off_t record_offset(int n, std::size_t length) {
  const auto index = static_cast<std::uint64_t>(n - 1);
  const auto limit = static_cast<std::uint64_t>(LLONG_MAX) / 2;
  if (length != 0 && index > limit / length) return -1;
  return static_cast<off_t>(index * length);
}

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

std::optional<OldPath> parse_old_path(std::string_view old_path) {
  OldPath out;
  std::string_view s = old_path;
  if (s.size() >= 2 && s[1] == ':') {
    char d = upper(s[0]);
    if (d < 'A' || d > 'Z') return std::nullopt;
    out.drive = d;
    s.remove_prefix(2);
  }
  std::string_view base, ext;
  split_name(trim_blanks_right(s), base, ext);
  base = trim_blanks_right(base);
  ext = trim_blanks_right(ext);
  out.name = base;
  if (!ext.empty()) {
    out.name += '.';
    out.name += ext;
  }
  // A name beginning with a point ("." "..", or a blank name with an extension) would leave the
  // drive or name a hidden host file; separators and NUL would reach outside it.
  if (base.empty() || out.name.front() == '.') return std::nullopt;
  if (out.name.find_first_of(std::string_view("/\\\0", 3)) != std::string::npos) {
    return std::nullopt;
  }
  return out;
}

bool wildcard_match(std::string_view pattern, std::string_view name) {
  std::string_view pbase, pext, nbase, next;
  split_name(pattern, pbase, pext);
  split_name(name, nbase, next);
  return match_part(pbase, nbase) && match_part(pext, next);
}

// ---------------------------------------------------------------------------------------------
// Drives

Drives::Drives(fs::path default_dir, std::map<char, fs::path> letters)
    : default_dir_(std::move(default_dir)) {
  for (auto& [letter, dir] : letters) letters_[upper(letter)] = std::move(dir);
}

Drives Drives::from_environment() {
  std::error_code ec;
  fs::path cwd = fs::current_path(ec);
  if (ec) cwd = ".";
  return from_environment(cwd);
}

Drives Drives::from_environment(const fs::path& default_dir) {
  std::error_code ec;
  fs::path cwd = fs::absolute(default_dir, ec);
  if (ec) cwd = default_dir;
  std::map<char, fs::path> letters{{'A', cwd / "A"}, {'B', cwd / "B"}};
  for (char d = 'A'; d <= 'Z'; ++d) {
    std::string var = std::string("QUILLET_DRIVE_") + d;
    const char* value = std::getenv(var.c_str());
    if (value != nullptr && *value != '\0') {
      fs::path p(value);
      letters[d] = p.is_absolute() ? p : cwd / p;
    }
  }
  return Drives(cwd, std::move(letters));
}

void Drives::set_drive_dir(char letter, const fs::path& dir) { letters_[upper(letter)] = dir; }

fs::path Drives::drive_dir(char letter) const {
  auto it = letters_.find(upper(letter));
  return it == letters_.end() ? fs::path() : it->second;
}

std::optional<HostFailure> Drives::probe(Operation op, const fs::path& host_path) {
  if (!hook_) return std::nullopt;
  return hook_(DiskEvent{op, host_path});
}

void Drives::check_fault(Operation op, const fs::path& host_path) {
  if (auto failure = probe(op, host_path)) report_failure(*failure);
}

fs::path Drives::resolve(std::string_view old_path, Operation op) {
  std::optional<OldPath> parsed = parse_old_path(old_path);
  if (!parsed) {
    report_failure(HostFailure{FailureKind::bad_file_name, op, std::string(old_path), EINVAL});
  }
  fs::path dir = parsed->drive == 0 ? default_dir_ : drive_dir(parsed->drive);
  if (dir.empty() || !host_is_directory(dir)) {
    std::string where = dir.empty() ? std::string(1, parsed->drive) + ":" : dir.string();
    report_failure(HostFailure{FailureKind::not_ready, op, where, ENOENT});
  }
  // The exact name first; otherwise the first name (in sorted order) equal without regard to
  // case, so the choice does not depend on the order the host lists them in.
  fs::path exact = dir / parsed->name;
  if (::access(exact.c_str(), F_OK) == 0) return exact;
  std::vector<std::string> names;
  if (!read_directory(dir, names)) fail_host(op, dir, errno);
  std::sort(names.begin(), names.end());
  for (const std::string& n : names) {
    if (same_ignoring_case(n, parsed->name)) return dir / n;
  }
  return dir / upper(parsed->name);
}

fs::path Drives::host_path(std::string_view old_path) { return resolve(old_path, Operation::open); }

RecordFile Drives::open(std::string_view old_path, std::size_t record_length) {
  fs::path p = resolve(old_path, Operation::open);
  check_fault(Operation::open, p);
  RecordFile file(*this, std::move(p), record_length);
  file.ensure_open(false);
  return file;
}

bool Drives::exists(std::string_view old_path) {
  fs::path p = resolve(old_path, Operation::open);
  return host_is_regular_file(p);
}

bool Drives::remove(std::string_view old_path) {
  fs::path p = resolve(old_path, Operation::remove);
  check_fault(Operation::remove, p);
  if (::unlink(p.c_str()) == 0) return true;
  if (errno == ENOENT) return false;
  fail_host(Operation::remove, p, errno);
}

void Drives::replace(std::string_view old_path, std::size_t record_length,
                     const std::vector<std::string>& records) {
  const std::size_t length = std::max<std::size_t>(record_length, 1);
  fs::path target = resolve(old_path, Operation::open);
  fs::path dir = target.parent_path();

  // The temporary file carries the target's name, so it is plain whose it is if one is ever
  // left behind; the point in front keeps it out of listings and out of reach of old names.
  std::string templ = (dir / ("." + target.filename().string() + ".new-XXXXXX")).string();
  struct Temp {
    std::string path;
    int fd = -1;
    bool keep = false;
    ~Temp() {
      if (fd >= 0) ::close(fd);
      if (!keep && !path.empty()) ::unlink(path.c_str());
    }
  } temp;

  check_fault(Operation::open, target);
  int fd = ::mkostemp(templ.data(), O_CLOEXEC);
  if (fd < 0) fail_host(Operation::open, target, errno);
  temp.path = templ;
  temp.fd = fd;

  // The new file gets the old one's permissions, or those of a newly created file.
  struct stat st;
  mode_t mode;
  if (::stat(target.c_str(), &st) == 0) {
    mode = st.st_mode & 07777;
  } else {
    mode_t mask = ::umask(0);
    ::umask(mask);
    mode = 0666 & ~mask;
  }
  ::fchmod(fd, mode);

  off_t offset = 0;
  for (std::size_t i = 0; i < records.size(); ++i) {
    check_fault(Operation::write, target);
    std::string rec = i + 1 < records.size()
                          ? fitted(records[i], length)
                          : std::string(records[i].substr(0, std::min(records[i].size(), length)));
    if (!write_all(fd, rec.data(), rec.size(), offset)) fail_host(Operation::write, target, errno);
    offset += static_cast<off_t>(rec.size());
  }
  check_fault(Operation::close, target);
  if (::fsync(fd) != 0) fail_host(Operation::write, target, errno);
  temp.fd = -1;
  if (::close(fd) != 0) fail_host(Operation::close, target, errno);

  check_fault(Operation::rename, target);
  if (::rename(temp.path.c_str(), target.c_str()) != 0) {
    fail_host(Operation::rename, target, errno);
  }
  temp.keep = true;
  // Make the rename itself lasting; a directory that cannot be synced loses nothing we could
  // still save.
  int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dfd >= 0) {
    ::fsync(dfd);
    ::close(dfd);
  }
}

std::vector<std::string> Drives::list(std::string_view pattern) {
  char drive = 0;
  std::string_view name = pattern;
  if (name.size() >= 2 && name[1] == ':') {
    drive = upper(name[0]);
    name.remove_prefix(2);
  }
  std::string_view spec = trim_blanks_right(name);
  std::string wanted = spec.empty() ? "*.*" : std::string(spec);
  if (wanted.find_first_of(std::string_view("/\\\0", 3)) != std::string::npos ||
      (drive != 0 && (drive < 'A' || drive > 'Z'))) {
    report_failure(
        HostFailure{FailureKind::bad_file_name, Operation::list, std::string(pattern), EINVAL});
  }
  fs::path dir = drive == 0 ? default_dir_ : drive_dir(drive);
  if (dir.empty() || !host_is_directory(dir)) {
    std::string where = dir.empty() ? std::string(1, drive) + ":" : dir.string();
    report_failure(HostFailure{FailureKind::not_ready, Operation::list, where, ENOENT});
  }
  check_fault(Operation::list, dir);
  std::vector<std::string> names;
  if (!read_directory(dir, names)) fail_host(Operation::list, dir, errno);
  std::vector<std::string> out;
  for (const std::string& n : names) {
    // Hidden host files (our own temporary files among them) were never the old system's.
    if (n.front() == '.' || !host_is_regular_file(dir / n)) continue;
    if (wildcard_match(wanted, n)) out.push_back(upper(n));
  }
  std::sort(out.begin(), out.end());
  return out;
}

// ---------------------------------------------------------------------------------------------
// RecordFile

RecordFile::RecordFile(Drives& drives, fs::path path, std::size_t length)
    : drives_(&drives), path_(std::move(path)), length_(std::max<std::size_t>(length, 1)) {}

RecordFile::RecordFile(RecordFile&& other) noexcept
    : drives_(other.drives_),
      path_(std::move(other.path_)),
      length_(other.length_),
      next_(other.next_),
      fd_(other.fd_),
      write_errno_(other.write_errno_) {
  other.fd_ = -1;
  other.drives_ = nullptr;
}

RecordFile& RecordFile::operator=(RecordFile&& other) noexcept {
  if (this != &other) {
    if (fd_ >= 0) ::close(fd_);
    drives_ = other.drives_;
    path_ = std::move(other.path_);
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

bool RecordFile::ensure_open(bool create) {
  if (fd_ >= 0) return true;
  if (path_.empty()) return false;  // moved from
  int fd = ::open(path_.c_str(), O_RDWR | O_CLOEXEC);
  if (fd < 0 && (errno == EROFS || errno == EACCES || errno == EPERM)) {
    // A write-protected disk still reads.
    int why = errno;
    fd = ::open(path_.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd >= 0) write_errno_ = why;
  }
  if (fd < 0 && errno == ENOENT && create) {
    fd = ::open(path_.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0 && errno == EEXIST) fd = ::open(path_.c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0) fail(Operation::write, errno);
  }
  if (fd < 0) {
    // No such file reads as an empty one; no drive directory is a drive that is not ready.
    if (errno == ENOENT && !create && host_is_directory(path_.parent_path())) return false;
    if (create) fail(Operation::write, errno);
    // Not even open for reading: a refusal is of a read, not of a write.
    fail_host(Operation::open, path_, errno, Operation::read);
  }
  fd_ = fd;
  return true;
}

int RecordFile::record_count() {
  if (!ensure_open(false)) return 0;
  struct stat st;
  if (::fstat(fd_, &st) != 0) fail(Operation::read, errno);
  const auto size = static_cast<std::uint64_t>(st.st_size);
  const std::uint64_t count = (size + length_ - 1) / length_;
  return count > static_cast<std::uint64_t>(INT_MAX) ? INT_MAX : static_cast<int>(count);
}

std::size_t RecordFile::stored_length(int n) {
  if (n < 1 || !ensure_open(false)) return 0;
  struct stat st;
  if (::fstat(fd_, &st) != 0) fail(Operation::read, errno);
  const off_t offset = record_offset(n, length_);
  if (offset < 0 || st.st_size <= offset) return 0;
  const auto rest = static_cast<std::uint64_t>(st.st_size - offset);
  return rest >= length_ ? length_ : static_cast<std::size_t>(rest);
}

std::optional<std::string> RecordFile::read_next() {
  auto record = read(next_);
  return record;
}

std::optional<std::string> RecordFile::read(int n) {
  if (n < 1 || drives_ == nullptr) return std::nullopt;
  drives_->check_fault(Operation::read, path_);
  if (!ensure_open(false)) return std::nullopt;
  const off_t offset = record_offset(n, length_);
  if (offset < 0) return std::nullopt;
  std::string buf(length_, ' ');
  std::size_t got = 0;
  while (got < length_) {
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
  drives_->check_fault(Operation::write, path_);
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
  fd_ = -1;
  write_errno_ = 0;
  next_ = 1;
  if (drives_ != nullptr) {
    if (auto failure = drives_->probe(Operation::close, path_)) {
      ::close(fd);
      report_failure(*failure);
    }
  }
  if (::close(fd) != 0 && errno != EINTR) fail(Operation::close, errno);
}

bool RecordFile::exists() const { return host_is_regular_file(path_); }

}  // namespace quillet::platform
