// Drives as directories, the old file names on host files, and random-access files with fixed
// record lengths. Every failure goes to report_failure (failure.h) with its kind and operation.
#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/failure.h"

namespace quillet::platform {

// A file system operation, as the fault-injecting fake sees it (see Drives::set_fault_hook).
struct DiskEvent {
  Operation op;
  std::filesystem::path host_path;
};

class Drives;

// A random-access file of fixed-length records, numbered from 1. Opened by Drives::open.
// Reading a file that does not exist reads as an empty file and leaves no file behind; the file
// is created on the first write. A file whose size is not a multiple of the record length has
// its last part read as a record filled with blanks. A file that cannot be written (a
// write-protected disk) is still read; its first write reports write_protected. A file the host
// will not even let us read reports media_error at open, as a bad disk did.
class RecordFile {
 public:
  RecordFile(RecordFile&&) noexcept;
  RecordFile& operator=(RecordFile&&) noexcept;
  ~RecordFile();

  std::size_t record_length() const { return length_; }
  // Records in the file (the blank-filled last part counts as one).
  int record_count();
  // Bytes of record n the file really holds: the record length, less for a short last part,
  // 0 when there is no record n.
  std::size_t stored_length(int n);
  // The next record after the last one read (the first at open); nullopt at end of file.
  std::optional<std::string> read_next();
  // Record n; nullopt when the file has no record n. The next read_next gives record n + 1.
  std::optional<std::string> read(int n);
  // Writes record n (n >= 1), blank-filled or cut to the record length (record n beyond the end
  // extends the file; records in between are NUL-filled).
  void write(int n, std::string_view record);
  // Closes the host file; a later read or write opens it again.
  void close();
  // Whether the host file exists now.
  bool exists() const;
  const std::filesystem::path& host_path() const { return path_; }

 private:
  friend class Drives;
  RecordFile(Drives& drives, std::filesystem::path path, std::size_t length);
  // Opens the host file when it is not open; false when it does not exist and `create` is not
  // set. Failures are reported.
  bool ensure_open(bool create);
  [[noreturn]] void fail(Operation op, int error_number);
  Drives* drives_;
  std::filesystem::path path_;
  std::size_t length_;
  int next_ = 1;
  int fd_ = -1;
  int write_errno_ = 0;  // set when the file could only be opened for reading
};

// Drive letters to directories, names to host files.
class Drives {
 public:
  // default_dir stands for the default drive; letters maps "A", "B", ... to directories.
  Drives(std::filesystem::path default_dir, std::map<char, std::filesystem::path> letters);
  // The default drive is the working directory; A and B (and any X) from QUILLET_DRIVE_X, or
  // the subdirectories A and B of the default drive.
  static Drives from_environment();
  // The same rules with another directory standing for the default drive (its A and B
  // subdirectories, relative drive variables resolved against it).
  static Drives from_environment(const std::filesystem::path& default_dir);

  // Resolves an old path ("B:HOUSE   .P01", "b:house.p01", "CONTROL.REC") to a host file:
  // the blank fill removed, looked up without regard to case, capitals for a file not yet there.
  // Reports not_ready for a drive without a directory (or whose directory does not exist), and
  // bad_file_name for a name that would reach outside its drive (separator, NUL, "." or "..")
  // or is empty; it does not return then. A symbolic link inside a drive's directory is taken
  // as the file it leads to, wherever that is: whoever could put it there chose where it leads.
  // replace() puts a new file in the link's place and never writes through it; RecordFile::write
  // writes to an existing file through a link, and never creates one at the far end of a
  // dangling link. Names are bytes: letters other than a-z keep their case in the lookup, and
  // a control character or a byte of 128 or more is part of a host name like any other.
  std::filesystem::path host_path(std::string_view old_path);

  RecordFile open(std::string_view old_path, std::size_t record_length);
  bool exists(std::string_view old_path);
  // Deletes the file; false when there was none (not a failure).
  bool remove(std::string_view old_path);
  // Writes the records to a temporary file in the same directory and renames it over the old
  // file, so a failure never leaves a half-written file where a good one stood. Each record is
  // cut to the record length; every record but the last is blank-filled to it, the last is
  // written as given, so a file with a short last part keeps its exact bytes when rewritten.
  void replace(std::string_view old_path, std::size_t record_length,
               const std::vector<std::string>& records);
  // Names of the files on the drive of `pattern` ("B:*.P01") that match its wildcard (* and ?,
  // without regard to case; name and extension matched apart, as the old system did), as the
  // old system showed them: "NAME.EXT" in capitals, sorted. No match is an empty list, not a
  // failure. A pattern without a name part ("B:") lists every file.
  std::vector<std::string> list(std::string_view pattern);

  const std::filesystem::path& default_dir() const { return default_dir_; }
  // The directory of a drive letter (either case); empty for a letter without one.
  std::filesystem::path drive_dir(char letter) const;
  // Makes `letter` stand for `dir` (a tool's command line naming a drive's directory).
  void set_drive_dir(char letter, const std::filesystem::path& dir);

  // Fault injection for tests: called before every host operation; a returned failure is
  // reported instead of doing the operation.
  using FaultHook = std::function<std::optional<HostFailure>(const DiskEvent&)>;
  void set_fault_hook(FaultHook hook) { hook_ = std::move(hook); }
  // Runs the hook for an operation; reports its failure when it returns one.
  void check_fault(Operation op, const std::filesystem::path& host_path);

 private:
  friend class RecordFile;
  std::filesystem::path resolve(std::string_view old_path, Operation op);
  std::optional<HostFailure> probe(Operation op, const std::filesystem::path& host_path);
  std::filesystem::path default_dir_;
  std::map<char, std::filesystem::path> letters_;
  FaultHook hook_;
};

// Maps a host errno to the failure kinds: ENOSPC/EDQUOT/EFBIG disk full, EROFS/EACCES/EPERM
// write protected, ENOENT/ENOTDIR (the drive directory gone)/ENODEV/ENXIO not ready, EIO media
// error, ENAMETOOLONG/EISDIR/EINVAL bad file name; anything else counts as a media error.
FailureKind failure_kind_from_errno(int error_number);

// Splits an old path into its drive letter (0 for the default drive) and its name with the
// blank fill removed ("B:HOUSE   .P01" gives 'B' and "HOUSE.P01"); nullopt when the name cannot
// name a file on its drive.
struct OldPath {
  char drive = 0;
  std::string name;
};
std::optional<OldPath> parse_old_path(std::string_view old_path);

// Whether a file name matches a wildcard pattern the way the old system matched them.
bool wildcard_match(std::string_view pattern, std::string_view name);

}  // namespace quillet::platform
