// Drive letters as host directories and old names as host files: lookup without regard to
// case, record files, replace-by-rename, removal and listings. Every failure goes to
// report_failure (failure.h) with its kind and operation.
#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/failure.h"
#include "platform/old_names.h"
#include "platform/record_file.h"

namespace quillet::platform {

// A file system operation, as the fault-injecting fake sees it (see Drives::set_fault_hook).
struct DiskEvent {
  Operation op;
  std::filesystem::path host_path;
};

// Drive letters to directories, names to host files.
//
// A drive is ready when its directory exists; a drive prefix that is not a letter ("1:", "!:")
// is a drive that is never ready, and so is a letter without a directory: every operation on
// it reports not_ready. An old name that can name no host file in its drive's directory (see
// parse_old_path) reads like a missing file, is not there for exists and remove, matches
// nothing in a listing, and reports not_ready, with nothing written, when it is written.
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
  // Reports not_ready for a drive that is not ready (it does not return then); an empty path
  // for a name that names no host file. A symbolic link inside a drive's directory is taken
  // as the file it leads to, wherever that is: whoever could put it there chose where it leads.
  // replace() puts a new file in the link's place and never writes through it; RecordFile::write
  // writes to an existing file through a link, and never creates one at the far end of a
  // dangling link. Names are bytes: letters other than a-z keep their case in the lookup, and
  // a control character, a "\" or a byte of 128 or more is part of a host name like any other.
  std::filesystem::path host_path(std::string_view old_path);

  RecordFile open(std::string_view old_path, std::size_t record_length);
  // Whether a regular file stands at the name.
  bool exists(std::string_view old_path);
  // Deletes the file; false when there was none (not a failure). A directory, FIFO or device
  // standing at the name is left alone and reported not_ready.
  bool remove(std::string_view old_path);
  // Writes the records to a temporary file in the same directory and renames it over the old
  // file, so a failure never leaves a half-written file where a good one stood. Each record is
  // cut to the record length; every record but the last is blank-filled to it, the last is
  // written as given, so a file with a short last part keeps its exact bytes when rewritten.
  // Something other than a regular file at the name (a directory, a FIFO, a device) is left
  // alone and reported not_ready.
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
  // The directory of a drive that is ready; reports not_ready for any other.
  std::filesystem::path ready_dir(const OldDrive& drive, Operation op);
  std::filesystem::path resolve(std::string_view old_path, Operation op);
  std::optional<HostFailure> probe(Operation op, const std::filesystem::path& host_path);
  std::filesystem::path default_dir_;
  std::map<char, std::filesystem::path> letters_;
  FaultHook hook_;
};

}  // namespace quillet::platform
