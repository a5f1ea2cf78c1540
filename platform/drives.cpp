// Drives as host directories: old names looked up on them, files opened, replaced, removed and
// listed.
#include "platform/drives.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>

#include "platform/file_writer.h"
#include "platform/host_file.h"

namespace quillet::platform {

namespace fs = std::filesystem;

// Keys pass through capital(), as they do in drive_dir and set_drive_dir, so either case finds a
// drive. The map runs in ascending character order: given both 'A' and 'a', the directory of 'a'
// is stored last and stays.
Drives::Drives(fs::path default_dir, std::map<char, fs::path> letters)
    : default_dir_(std::move(default_dir)) {
  for (auto& [letter, dir] : letters) letters_[capital(letter)] = std::move(dir);
}

Drives Drives::from_environment() {
  std::error_code ec;
  fs::path cwd = fs::current_path(ec);
  // An unreadable working directory becomes ".", which the overload below tries to make absolute
  // and otherwise uses as it is.
  if (ec) cwd = ".";
  return from_environment(cwd);
}

Drives Drives::from_environment(const fs::path& default_dir) {
  std::error_code ec;
  fs::path cwd = fs::absolute(default_dir, ec);
  if (ec) cwd = default_dir;
  // The two defaults go in before the loop so that a variable can overwrite them. Nothing is
  // checked on the host yet; ready_dir looks for the directory at each use.
  std::map<char, fs::path> letters{{'A', cwd / "A"}, {'B', cwd / "B"}};
  for (char d = 'A'; d <= 'Z'; ++d) {
    std::string var = std::string("QUILLET_DRIVE_") + d;
    const char* value = std::getenv(var.c_str());
    // A variable set to nothing counts as unset, so an empty QUILLET_DRIVE_A leaves A at its
    // subdirectory.
    if (value != nullptr && *value != '\0') {
      fs::path p(value);
      letters[d] = p.is_absolute() ? p : cwd / p;
    }
  }
  return Drives(cwd, std::move(letters));
}

void Drives::set_drive_dir(char letter, const fs::path& dir) { letters_[capital(letter)] = dir; }

fs::path Drives::drive_dir(char letter) const {
  auto it = letters_.find(capital(letter));
  return it == letters_.end() ? fs::path() : it->second;
}

// Hands the hook's failure back as a value, where check_fault reports it; replace() passes this
// form on to its FileWriter.
std::optional<HostFailure> Drives::probe(Operation op, const fs::path& host_path) {
  if (!hook_) return std::nullopt;
  return hook_(DiskEvent{op, host_path});
}

void Drives::check_fault(Operation op, const fs::path& host_path) {
  if (auto failure = probe(op, host_path)) report_failure(*failure);
}

fs::path Drives::ready_dir(const OldDrive& drive, Operation op) {
  // Stays empty for a drive that is neither the default nor a letter, so such a drive is refused
  // below together with a letter that has no directory.
  fs::path dir;
  if (drive.kind == OldDrive::Kind::default_drive) dir = default_dir_;
  if (drive.kind == OldDrive::Kind::letter) dir = drive_dir(drive.letter);
  if (dir.empty() || !host_is_directory(dir)) {
    refuse_not_ready(op, dir.empty() ? std::string(1, drive.letter) + ":" : dir.string());
  }
  return dir;
}

fs::path Drives::resolve(std::string_view old_path, Operation op) {
  const OldPath parsed = parse_old_path(old_path);
  const fs::path dir = ready_dir(parsed.drive, op);
  // The drive was checked first, so an unusable name on a drive that is not ready still reports
  // not_ready.
  if (parsed.name.empty()) return {};
  // The exact name first; otherwise the first name (in sorted order) equal without regard to
  // case, so the choice does not depend on the order the host lists them in.
  fs::path exact = dir / parsed.name;
  // Any failure of access, not only a missing file, falls through to the listing.
  if (::access(exact.c_str(), F_OK) == 0) return exact;
  std::vector<std::string> names;
  if (!read_directory(dir, names)) fail_host(op, dir, errno);
  // With "House.p01" and "house.p01" on the host, "HOUSE.P01" finds "House.p01", because 'H' (72)
  // sorts before 'h' (104).
  std::sort(names.begin(), names.end());
  for (const std::string& n : names) {
    if (same_ignoring_case(n, parsed.name)) return dir / n;
  }
  return dir / capitals(parsed.name);
}

fs::path Drives::host_path(std::string_view old_path) { return resolve(old_path, Operation::open); }

RecordFile Drives::open(std::string_view old_path, std::size_t record_length) {
  fs::path p = resolve(old_path, Operation::open);
  // The hook needs a host path, so it is skipped for an empty one, and it must run before p is
  // moved into the record file.
  if (!p.empty()) check_fault(Operation::open, p);
  RecordFile file(*this, std::move(p), old_path, record_length);
  file.ensure_open(false);
  return file;
}

bool Drives::exists(std::string_view old_path) {
  // A drive that is not ready is reported from here and does not come back as false.
  fs::path p = resolve(old_path, Operation::open);
  return !p.empty() && host_is_regular_file(p);
}

bool Drives::remove(std::string_view old_path) {
  fs::path p = resolve(old_path, Operation::remove);
  if (p.empty()) return false;
  check_fault(Operation::remove, p);
  // A link is the drive's own entry and goes; what it leads to stays.
  struct stat st;
  // lstat looks at the link itself; stat would refuse a link that leads to a directory. When lstat
  // fails, unlink still runs and its errno decides the outcome.
  if (::lstat(p.c_str(), &st) == 0 && !S_ISREG(st.st_mode) && !S_ISLNK(st.st_mode)) {
    refuse_not_ready(Operation::remove, p.string());
  }
  if (::unlink(p.c_str()) == 0) return true;
  // resolve gives a path in capitals even for a file that is not there, so a missing file is first
  // noticed here.
  if (errno == ENOENT) return false;
  fail_host(Operation::remove, p, errno);
}

void Drives::replace(std::string_view old_path, std::size_t record_length,
                     const std::vector<std::string>& records) {
  // A length of 0 is taken as 1; otherwise every record would be cut to nothing.
  const std::size_t length = std::max<std::size_t>(record_length, 1);
  fs::path target = resolve(old_path, Operation::open);
  if (target.empty()) refuse_not_ready(Operation::write, std::string(old_path));
  FileWriter writer(target, WriteTarget::drive_file,
                    [this](Operation op, const fs::path& p) { return probe(op, p); });
  for (std::size_t i = 0; i < records.size(); ++i) {
    const std::string& given = records[i];
    std::string rec(given.substr(0, std::min(given.size(), length)));
    // With length 4, "AB", "CDEFG" and "H" are written as "AB  ", "CDEF" and "H", 9 bytes in all.
    if (i + 1 < records.size()) rec.resize(length, ' ');
    writer.append(rec);
  }
  // Comes after the last append, so an exception in the loop leaves the function before the new
  // file can take the old one's place. An empty record list still commits.
  writer.commit();
}

std::vector<std::string> Drives::list(std::string_view pattern) {
  std::string_view name_part = pattern;
  // Takes the drive prefix off name_part, so it must run before the wildcard is made: "B:*.P01"
  // leaves "*.P01".
  const OldDrive drive = take_drive(name_part);
  const fs::path dir = ready_dir(drive, Operation::list);
  const std::string wanted = listing_wildcard(name_part);
  if (wanted.empty()) return {};
  check_fault(Operation::list, dir);
  std::vector<std::string> names;
  if (!read_directory(dir, names)) fail_host(Operation::list, dir, errno);
  std::vector<std::string> out;
  for (const std::string& n : names) {
    // Hidden host files (our own temporary files among them) were never the old system's.
    if (n.front() == '.' || !host_is_regular_file(dir / n)) continue;
    // Host files that differ only in case, such as "a.txt" and "A.TXT", each add an entry, so
    // "A.TXT" is then listed twice.
    if (wildcard_match(wanted, n)) out.push_back(capitals(n));
  }
  // Sorted after the change to capitals, since the host names can order differently: "C" comes
  // before "b", but "B" before "C".
  std::sort(out.begin(), out.end());
  return out;
}

}  // namespace quillet::platform
