// Random-access files of fixed-length records on a drive, as Drives::open gives them.
#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "platform/failure.h"

namespace quillet::platform {

class Drives;

// A random-access file of fixed-length records, numbered from 1. Opened by Drives::open.
// Reading a file that does not exist reads as an empty file and leaves no file behind; the file
// is created on the first write. A file whose size is not a multiple of the record length has
// its last part read as a record filled with blanks. A file that cannot be written (a
// write-protected disk) is still read; its first write reports write_protected. A file the host
// will not even let us read reports media_error at open, as a bad disk did.
// A name that names no host file, or a path where something other than a regular file stands
// (a directory, a FIFO, a device), reads like a missing file, never waiting, and its writes
// report not_ready with nothing written.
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
  // Whether a regular host file stands at the path now.
  bool exists() const;
  // The host file; empty when the old name names none.
  const std::filesystem::path& host_path() const { return path_; }

 private:
  friend class Drives;
  RecordFile(Drives& drives, std::filesystem::path path, std::string_view old_path,
             std::size_t length);
  // Opens the host file when it is not open; false when there is no regular file to read and
  // `create` is not set. Failures are reported.
  bool ensure_open(bool create);
  [[noreturn]] void fail(Operation op, int error_number);
  // A write to a file that cannot be one: not ready, nothing written.
  [[noreturn]] void refuse_write();
  Drives* drives_;  // nullptr once moved from
  std::filesystem::path path_;
  std::string old_path_;  // what the failures name when there is no host file
  std::size_t length_;
  int next_ = 1;
  int fd_ = -1;
  int write_errno_ = 0;  // set when the file could only be opened for reading
};

}  // namespace quillet::platform
